#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// An output file that appears under its name only when it is complete, so a failed, stopped or
// killed run leaves the previous file as it was.
//
// open() checks that the destination can be written and says why not (error()); it touches
// nothing. Writes then go to stream(); commit() makes them the destination's content:
// - Normally through a temporary file in the destination's folder (one file system, so the final
//   rename is atomic): an unnamed O_TMPFILE where the file system has them, which no signal, not
//   even SIGKILL, can leave behind; else a hidden ".NAME.orlo-duk-PID-N.tmp" that abandon(), the
//   signal handling of the command line (remove_unfinished_outputs) and, after a SIGKILL, the next
//   open() for the same destination remove. The file is flushed to disk before the rename. A new
//   file gets the permissions of the process umask (the umask itself is never changed); a file
//   that is replaced keeps its permissions.
// - Written in place, from a copy held in memory until commit(), where replacing would be wrong
//   or impossible: a target that is not a regular file (/dev/null, a FIFO, a terminal), a file
//   with more than one hard link (a rename would split the link), and a writable file in a folder
//   where no temporary file can be made. Space is reserved before the first byte is written, so
//   a full disk fails without changing the file. /dev/stdout, /dev/stderr and /dev/fd/N write to
//   this process's own descriptor, at its position.
// A symbolic link is written through: the file it names is replaced, the link stays.
class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  ~AtomicOutputFile() { abandon(); }
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // False, with error() set, when the destination cannot be written.
  bool open(const std::string& destination);
  std::FILE* stream() const { return stream_; }
  // False, with error() set, when a write, the flush, the sync or the rename failed; the
  // destination is then unchanged.
  bool commit();
  // Drops what was written; the destination is unchanged. Safe to call twice.
  void abandon();
  // Why open() or commit() failed, as "the folder 'x' does not exist" or a system error text.
  const std::string& error() const { return error_; }

 private:
  enum class Mode { closed, replace, in_place };

  bool open_temporary(const std::string& folder, const std::string& name);
  bool commit_replace();
  bool commit_in_place();
  bool fail(const std::string& reason);

  Mode mode_ = Mode::closed;
  std::FILE* stream_ = nullptr;
  std::string destination_;  // the file to replace or write, symbolic links resolved
  std::string folder_;
  std::string temporary_;    // a named temporary file, or empty for an unnamed one
  int own_descriptor_ = -1;  // in place: a descriptor of this process to write to, or -1
  char* buffer_ = nullptr;   // in place: what was written so far
  std::size_t buffer_size_ = 0;
  std::string error_;
};

// Removes the named temporary files of every output not yet committed. For a process that is
// about to end by a signal; takes a lock, so call it from a thread, not a signal handler.
void remove_unfinished_outputs();

// "Error: could not write the <what> '<path>': <reason>\r\n", the failure text of an output.
std::string output_failure_message(const std::string& what, const std::string& path,
                                   const std::string& reason);
