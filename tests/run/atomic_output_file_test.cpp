/*
 * Checks an output file that gathers its text in a temporary file beside the destination and puts
 * it in place only on commit, so a failed run leaves the old content. The order of use is open,
 * write to stream(), then commit; destruction without commit abandons the text. Where a
 * replacement would be wrong or impossible, as for devices, pipes, files with a second link or
 * folders that take no new files, it writes in place. The tests judge it from outside, by content,
 * permissions and the number of entries in the folder.
 */
#include "run/atomic_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/test_files.h"
#include "support/unprivileged.h"

namespace {

// Counts the direct entries of a folder, hidden ones included, so that a leftover temporary file
// shows up as one too many.
int entries_in(const std::filesystem::path& folder) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicOutputFile, ReplacesTheDestinationOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.file("out.sig");
  write_file(path, "old\n");
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(path));
  std::fputs("new\n", file.stream());
  // Without the flush the text could still sit in the stream's buffer, and the next check would
  // pass even if the file were being written in place.
  std::fflush(file.stream());
  EXPECT_EQ(read_file(path), "old\n") << "the destination changes only when complete";
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(path), "new\n");
  // Only the destination is left; the temporary file must be gone after the commit.
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(AtomicOutputFile, AbandonedFileLeavesTheOldContentAndNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("out.mod");
  write_file(path, "old\n");
  {
    AtomicOutputFile file;
    ASSERT_TRUE(file.open(path));
    std::fputs("half a model", file.stream());
  }  // destroyed without commit, as when a run fails or is aborted
  EXPECT_EQ(read_file(path), "old\n");
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(AtomicOutputFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const std::string path = dir.file("out.sig");
  write_file(path, "old\n");
  ::chmod(path.c_str(), 0640);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(path));
  ASSERT_TRUE(file.commit());
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode also holds. A temporary file has permissions
  // of its own, so those of the old file have to be carried over.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicOutputFile, WritesThroughASymbolicLinkToItsTarget) {
  TempDir dir;
  const std::string target = dir.file("real.sig");
  const std::string link = dir.file("link.sig");
  write_file(target, "old\n");
  std::filesystem::create_symlink(target, link);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(link));
  std::fputs("new\n", file.stream());
  ASSERT_TRUE(file.commit());
  // Renaming onto the link itself would turn it into a plain file and leave the target with the
  // old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(target), "new\n");
}

TEST(AtomicOutputFile, FailsToOpenWhereTheDestinationCannotBeWrittenSayingWhy) {
  TempDir dir;
  // A plain file, used below as if it were a folder.
  write_file(dir.file("plain"), "");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"", "no file name was given"},
      {dir.path().string(), "it is a folder"},
      {dir.file("missing/out.sig"), "the folder '" + dir.file("missing") + "' does not exist"},
      {dir.file("plain/out.sig"), "'" + dir.file("plain") + "' is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    AtomicOutputFile file;
    EXPECT_FALSE(file.open(c.path));
    EXPECT_EQ(file.error(), c.error);
  }
  // Only "plain" is there: a refused open creates nothing.
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(AtomicOutputFile, GivesANewFileThePermissionsOfTheUmaskWithoutChangingIt) {
  TempDir dir;
  // A new file asks for 0666, and the mask 027 takes away group write and all rights of others:
  // 0666 & ~027 = 0640.
  const mode_t previous = ::umask(027);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(dir.file("new.mod")));
  ASSERT_TRUE(file.commit());
  // The mask can only be read by setting it, so this call restores the old one and returns the one
  // that was in force, which must still be 027.
  const mode_t during = ::umask(previous);
  EXPECT_EQ(during, 027u);
  struct stat info;
  ASSERT_EQ(::stat(dir.file("new.mod").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicOutputFile, WritesInPlaceWhatIsNoPlainFileOrHasMoreThanOneLink) {
  TempDir dir;
  // A second name of the same file: a rename would leave it behind with the old content.
  write_file(dir.file("out.sig"), "old content, longer than the new\n");
  std::filesystem::create_hard_link(dir.file("out.sig"), dir.file("second name"));
  // A FIFO with a reader on the other end.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  std::string from_fifo;
  // Opening a FIFO for writing waits until someone opens it for reading, so the reader needs a
  // thread of its own. It gets the end of the file once the writer closes.
  std::thread reader([&] { from_fifo = read_file(dir.file("fifo")); });
  // A descriptor of this process, named as /dev/stdout names descriptor 1.
  int pipe_ends[2];
  // No reader is needed here: the few bytes fit into the pipe's buffer and wait there until they
  // are read below.
  ASSERT_EQ(::pipe(pipe_ends), 0);

  // The first file starts with more text than is written, so writing in place must also cut off
  // the old rest.
  for (const std::string& path : {dir.file("out.sig"), dir.file("fifo"), std::string("/dev/null"),
                                  "/dev/fd/" + std::to_string(pipe_ends[1])}) {
    SCOPED_TRACE(path);
    AtomicOutputFile file;
    ASSERT_TRUE(file.open(path)) << file.error();
    std::fputs("new\n", file.stream());
    EXPECT_TRUE(file.commit()) << file.error();
  }
  reader.join();
  ::close(pipe_ends[1]);
  // Filled with zeros so that the four bytes read form a terminated string.
  char piped[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], piped, sizeof piped), 4);
  ::close(pipe_ends[0]);
  EXPECT_EQ(std::string(piped), "new\n");
  EXPECT_EQ(from_fifo, "new\n");
  EXPECT_EQ(read_file(dir.file("out.sig")), "new\n");
  EXPECT_EQ(read_file(dir.file("second name")), "new\n") << "the link stays whole";
}

TEST(AtomicOutputFile, FullDiskIsAFailedCommitThatSaysSo) {
  AtomicOutputFile file;
  // On Linux each write to this device fails for lack of space. The short text first stays in the
  // stream's buffer, so the error appears only when commit flushes it.
  ASSERT_TRUE(file.open("/dev/full")) << file.error();
  std::fputs("anything\n", file.stream());
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), "No space left on device");
}

TEST(AtomicOutputFile, RemovesTemporaryFilesThatAKilledRunLeftBehind) {
  TempDir dir;
  // A process that has ended: its pid names no running process (until the system reuses it).
  const pid_t ended = ::fork();
  // The child leaves by _exit so that it neither runs the test program's exit handlers nor writes
  // out buffered output a second time. The parent then waits for it, since an ended child keeps
  // its pid until it is collected.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // The name holds the destination and the pid of its writer, and both decide: only a file for
  // this destination whose process has ended may be removed. The parent of this process serves as
  // one that is still running.
  const std::string stale = dir.file(".out.mod.orlo-duk-" + std::to_string(ended) + "-0.tmp");
  const std::string alive = dir.file(".out.mod.orlo-duk-" + std::to_string(::getppid()) + "-0.tmp");
  const std::string other = dir.file(".other.mod.orlo-duk-" + std::to_string(ended) + "-0.tmp");
  for (const std::string& path : {stale, alive, other}) write_file(path, "");
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(dir.file("out.mod")));
  ASSERT_TRUE(file.commit());
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(alive)) << "a running process's file is its own";
  EXPECT_TRUE(std::filesystem::exists(other)) << "another destination's file is left alone";
}

TEST(AtomicOutputFile, WithoutRightsRefusesOrWritesInPlaceAsTheFolderAllows) {
  // Run as an unprivileged user, since permissions do not bind root.
  TempDir dir;
  // The folder gets mode 0555, so no temporary file can be created in it, while the file with mode
  // 0666 can still be written directly. The outer folder is opened to 0755 so that another user
  // can reach it. The rights are given back after the run, so that entries can be removed again.
  const std::filesystem::path locked = dir.path() / "locked";
  std::filesystem::create_directory(locked);
  write_file((locked / "writable.sig").string(), "old\n");
  write_file((locked / "read-only.sig").string(), "old\n");
  ::chmod((locked / "writable.sig").c_str(), 0666);
  ::chmod((locked / "read-only.sig").c_str(), 0444);
  ::chmod(locked.c_str(), 0555);
  ::chmod(dir.path().c_str(), 0755);

  // Each step returns a number of its own, so a status other than 0 tells which one failed.
  const int status = run_unprivileged([&] {
    AtomicOutputFile in_place;
    if (!in_place.open((locked / "writable.sig").string())) return 1;
    std::fputs("new\n", in_place.stream());
    if (!in_place.commit()) return 2;
    AtomicOutputFile read_only;
    if (read_only.open((locked / "read-only.sig").string()) ||
        read_only.error() != "it is read-only")
      return 3;
    AtomicOutputFile new_file;
    if (new_file.open((locked / "new.sig").string()) ||
        new_file.error() !=
            "no file can be created in the folder '" + locked.string() + "': Permission denied")
      return 4;
    return 0;
  });
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file((locked / "writable.sig").string()), "new\n");
  EXPECT_EQ(read_file((locked / "read-only.sig").string()), "old\n");
  // The refused new file left no trace.
  EXPECT_EQ(entries_in(locked), 2);
}

}  // namespace
