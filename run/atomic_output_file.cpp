#include "run/atomic_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace {

// The permissions a plain fopen(..., "w") would give a new file: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool AtomicOutputFile::open(const std::string& destination) {
  abandon();
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target(destination);
  if (destination.empty() || fs::is_directory(target, error)) return false;
  // Write through a symbolic link to the file it names, as opening it would.
  if (fs::is_symlink(target, error)) {
    fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return false;
    target = resolved;
  }
  mode_t mode = new_file_mode();
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
    mode = existing.st_mode & 07777;
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return false;
  ::fchmod(descriptor, mode);
  stream_ = ::fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    ::close(descriptor);
    ::unlink(name.data());
    return false;
  }
  destination_ = target.string();
  temporary_ = name.data();
  return true;
}

bool AtomicOutputFile::commit() {
  if (stream_ == nullptr) return false;
  bool written = std::ferror(stream_) == 0;
  written = std::fflush(stream_) == 0 && written;
  written = std::fclose(stream_) == 0 && written;
  stream_ = nullptr;
  if (written && std::rename(temporary_.c_str(), destination_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  ::unlink(temporary_.c_str());
  temporary_.clear();
  return false;
}

void AtomicOutputFile::abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}
