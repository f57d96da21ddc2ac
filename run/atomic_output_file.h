#pragma once

#include <cstdio>
#include <string>

// An output file that appears under its name only when it is complete. open() creates a
// temporary file in the destination's folder (so the final rename stays on one file system) and
// fails where opening the destination for writing would fail; commit() flushes, closes and
// renames it over the destination. A file that is never committed is removed, so an aborted or
// failed run leaves the previous file as it was.
class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  ~AtomicOutputFile() { abandon(); }
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  bool open(const std::string& destination);
  std::FILE* stream() const { return stream_; }
  // False when a write, the flush, the close or the rename failed; the destination is then
  // unchanged.
  bool commit();
  void abandon();

 private:
  std::FILE* stream_ = nullptr;
  std::string destination_;
  std::string temporary_;
};
