/*
 * Collects output apart from its destination, which changes only at commit. open picks one of two
 * ways: a temporary file in the destination's folder that is renamed over it, or a memory buffer
 * written out at commit, for this process's own descriptors, devices, FIFOs, hard-linked files and
 * existing files whose folder takes no temporary. commit runs the matching half and then abandon,
 * which resets the object for the next open. Named temporaries stand in a registry shared by the
 * process, from which remove_unfinished_outputs deletes them.
 */
#include "run/atomic_output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryInfix = ".orlo-duk-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The named temporary files not yet committed or removed, for remove_unfinished_outputs.
std::mutex registry_mutex;
// Callers hold registry_mutex. The set is built at first use, so it does not depend on the order
// in which other globals are initialised.
std::set<std::string>& registry() {
  static std::set<std::string> names;
  return names;
}

void register_temporary(const std::string& path) {
  std::lock_guard lock(registry_mutex);
  registry().insert(path);
}

void unregister_temporary(const std::string& path) {
  std::lock_guard lock(registry_mutex);
  registry().erase(path);
}

std::string system_error(int code) {
  return std::error_code(code, std::generic_category()).message();
}

// Both the naming and the search for stale files rely on this prefix, so they must change
// together.
std::string temporary_prefix(const std::string& name) {
  return "." + name + std::string(kTemporaryInfix);
}

// For out.tsv in process 4321 the first name is .out.tsv.orlo-duk-4321-0.tmp; the counter keeps
// threads of one process apart.
std::string next_temporary_name(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return (fs::path(folder) / (temporary_prefix(name) + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++) + std::string(kTemporarySuffix)))
      .string();
}

// Removes the temporaries of `name` in `folder` whose process no longer runs: what a SIGKILL
// left behind. Those of running processes, this one included, are theirs to finish.
void remove_stale_temporaries(const std::string& folder, const std::string& name) {
  const std::string prefix = temporary_prefix(name);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name(entry->d_name);
    if (!entry_name.starts_with(prefix) || !entry_name.ends_with(kTemporarySuffix)) continue;
    const std::string_view rest = entry_name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // The text before the first dash is the pid; nine digits, at most 999999999, fit in a pid_t.
    if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
    pid_t pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      if (c < '0' || c > '9') digits = false;
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    // Signal 0 only asks whether the process exists. An error other than ESRCH, such as EPERM for
    // another user's process, counts as still running.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The descriptor of this process that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N
// names, or -1. Opening such a path anew would start at offset 0 of a redirected file and
// overwrite what the process wrote there before.
int own_descriptor_of(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
    int descriptor = 0;
    for (char c : std::string_view(path).substr(prefix.size())) {
      // The bound is tested before each multiplication, so the number cannot pass 1000009.
      // /dev/fd/3 gives 3, /dev/fd/3x gives -1.
      if (c < '0' || c > '9' || descriptor > 100000) return -1;
      descriptor = descriptor * 10 + (c - '0');
    }
    return descriptor;
  }
  return -1;
}

bool write_all(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    // write may take only part of the data, so pointer and size advance by what it took.
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool AtomicOutputFile::fail(const std::string& reason) {
  error_ = reason;
  return false;
}

bool AtomicOutputFile::open(const std::string& destination) {
  // Opening again drops whatever an earlier open left uncommitted.
  abandon();
  error_.clear();
  if (destination.empty()) return fail("no file name was given");

  if (const int descriptor = own_descriptor_of(destination); descriptor >= 0) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
      return fail("descriptor " + std::to_string(descriptor) + " is not open for writing");
    // commit_in_place writes to this descriptor and leaves it open. Control now falls through to
    // the memory buffer.
    own_descriptor_ = descriptor;
    destination_ = destination;
  } else {
    // Through a symbolic link to the file it names, which is replaced while the link stays.
    std::string target = destination;
    struct stat link_info;
    // lstat looks at the link itself, where stat would follow it.
    if (::lstat(destination.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
      std::error_code error;
      const fs::path resolved = fs::weakly_canonical(fs::absolute(destination, error), error);
      if (error) return fail(error.message());
      target = resolved.string();
    }
    const fs::path target_path(target);
    const std::string folder =
        target_path.has_parent_path() ? target_path.parent_path().string() : std::string(".");
    const std::string name = target_path.filename().string();

    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
      // ENOTDIR goes on to the folder check for a clearer message: for a.txt/out, with a.txt a
      // file, it says that 'a.txt' is not a folder.
      if (errno != ENOENT && errno != ENOTDIR) return fail(system_error(errno));
      struct stat folder_info;
      if (::stat(folder.c_str(), &folder_info) != 0) {
        if (errno == ENOENT) return fail("the folder '" + folder + "' does not exist");
        return fail(system_error(errno));
      }
      if (!S_ISDIR(folder_info.st_mode)) return fail("'" + folder + "' is not a folder");
      destination_ = target;
      // A new file has no fallback to writing in place, so failing here ends the open.
      if (!open_temporary(folder, name)) {
        return fail("no file can be created in the folder '" + folder + "': " + error_);
      }
      return true;
    }
    if (S_ISDIR(info.st_mode)) return fail("it is a folder");
    // Whether it can be written at all. A FIFO is only asked: opening and closing it would
    // hand its reader an end of file.
    if (S_ISFIFO(info.st_mode)) {
      if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno == EACCES ? std::string("it is read-only") : system_error(errno));
      }
    } else {
      // Without O_TRUNC the probe leaves the contents alone; O_NONBLOCK keeps it from waiting on a
      // device, and O_NOCTTY from acquiring a controlling terminal.
      const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (probe < 0) {
        return fail(errno == EACCES ? std::string("it is read-only") : system_error(errno));
      }
      ::close(probe);
    }
    destination_ = target;
    // A rename would leave the other names of a hard-linked file on the old contents, so only a
    // file with one link is replaced. If no temporary can be made, the error is cleared and the
    // file is written in place.
    if (S_ISREG(info.st_mode) && info.st_nlink == 1 && open_temporary(folder, name)) {
      // The replacement keeps the file's permissions and, where allowed, its owner.
      ::fchmod(::fileno(stream_), info.st_mode & 07777);
      if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = ::fchown(::fileno(stream_), info.st_uid, info.st_gid);
      }
      return true;
    }
    error_.clear();
  }

  // In place: collected in memory, written at commit.
  stream_ = ::open_memstream(&buffer_, &buffer_size_);
  if (stream_ == nullptr) return fail(system_error(errno));
  mode_ = Mode::in_place;
  return true;
}

bool AtomicOutputFile::open_temporary(const std::string& folder, const std::string& name) {
  remove_stale_temporaries(folder, name);
  // A file opened this way has no name and vanishes with its last descriptor, even after a kill,
  // so it needs no registration.
  int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a hidden name, registered before it exists so that no signal can
    // come between its creation and its registration.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
      const std::string candidate = next_temporary_name(folder, name);
      register_temporary(candidate);
      descriptor = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (descriptor >= 0) {
        temporary_ = candidate;
        break;
      }
      const int saved = errno;
      unregister_temporary(candidate);
      // Unregistering may change errno, which decides whether to try another name (EEXIST) and
      // supplies the message below.
      errno = saved;
      if (errno != EEXIST) break;
    }
  }
  if (descriptor < 0) return fail(system_error(errno));
  stream_ = ::fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    const int saved = errno;
    ::close(descriptor);
    // This also unlinks and unregisters the named temporary, if there is one.
    abandon();
    return fail(system_error(saved));
  }
  folder_ = folder;
  mode_ = Mode::replace;
  return true;
}

bool AtomicOutputFile::commit() {
  if (mode_ == Mode::closed) return fail("the file was not open");
  const bool committed = mode_ == Mode::replace ? commit_replace() : commit_in_place();
  // Needed after success and failure alike; it leaves error_ alone, so the reason can still be
  // read.
  abandon();
  return committed;
}

bool AtomicOutputFile::commit_replace() {
  int saved = 0;
  auto check = [&saved](bool ok) {
    // Only the first failure is kept, as later steps may change errno. EIO serves when a step
    // fails without setting it, as ferror does.
    if (!ok && saved == 0) saved = errno != 0 ? errno : EIO;
    return ok;
  };
  errno = 0;
  bool ok = check(std::ferror(stream_) == 0);
  ok = check(std::fflush(stream_) == 0) && ok;
  const int descriptor = ::fileno(stream_);
  // On disk before it takes the name: a crash right after the rename keeps a whole file.
  ok = ok && check(::fsync(descriptor) == 0);

  std::string named = temporary_;
  if (ok && named.empty()) {
    // The unnamed file gets a hidden name beside the destination, then takes its place.
    named = next_temporary_name(folder_, fs::path(destination_).filename().string());
    register_temporary(named);
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    // The second form works without /proc but may need a privilege. Either must run before fclose,
    // which would discard the unnamed file.
    ok = check(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               ::linkat(descriptor, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) == 0);
    if (!ok) {
      unregister_temporary(named);
      named.clear();
    }
  }
  // fclose stands before `ok` so that the stream is closed even after an earlier failure.
  ok = check(std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  // rename swaps the name in one step, so a reader opens either the old file or the whole new one.
  ok = ok && check(std::rename(named.c_str(), destination_.c_str()) == 0);
  if (!named.empty()) {
    if (!ok) ::unlink(named.c_str());
    unregister_temporary(named);
  }
  // Otherwise abandon would unlink a name that is already settled.
  temporary_.clear();
  return ok || fail(system_error(saved));
}

bool AtomicOutputFile::commit_in_place() {
  const bool collected = std::ferror(stream_) == 0 && std::fflush(stream_) == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!collected) return fail("out of memory");

  const bool own = own_descriptor_ >= 0;
  const int descriptor =
      own ? own_descriptor_ : ::open(destination_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return fail(system_error(errno));
  struct stat info;
  // The process's own descriptor continues at its present offset, so it is neither reserved from 0
  // nor cut to the buffer's length.
  const bool regular = !own && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  int saved = 0;
  if (regular && buffer_size_ > 0) {
    // Reserved first, so a full disk fails here with the file as it was.
    const int reserved = ::posix_fallocate(descriptor, 0, static_cast<off_t>(buffer_size_));
    // posix_fallocate returns its error rather than setting errno; lack of support for it is no
    // failure.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) saved = reserved;
  }
  if (saved == 0 && !write_all(descriptor, buffer_, buffer_size_)) saved = errno;
  // Cutting after the write removes the old tail: 100 bytes written over 250 leave 100.
  if (saved == 0 && regular &&
      (::ftruncate(descriptor, static_cast<off_t>(buffer_size_)) != 0 || ::fsync(descriptor) != 0))
    saved = errno;
  if (!own && ::close(descriptor) != 0 && saved == 0) saved = errno;
  return saved == 0 || fail(system_error(saved));
}

// Works in any state and can be repeated, since each member is reset once released. The stream is
// closed before the buffer is freed, because closing a memory stream still updates the buffer.
void AtomicOutputFile::abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unregister_temporary(temporary_);
    temporary_.clear();
  }
  std::free(buffer_);
  buffer_ = nullptr;
  buffer_size_ = 0;
  own_descriptor_ = -1;
  mode_ = Mode::closed;
}

// The mutex is not recursive, so the calling thread must not already hold it.
void remove_unfinished_outputs() {
  std::lock_guard lock(registry_mutex);
  for (const std::string& path : registry()) ::unlink(path.c_str());
  registry().clear();
}

std::string output_failure_message(const std::string& what, const std::string& path,
                                   const std::string& reason) {
  // The line end is part of the message, so callers add none.
  return "Error: could not write the " + what + " '" + path + "': " + reason + "\r\n";
}
