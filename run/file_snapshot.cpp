/*
 * Copies a whole file into memory and serves the copy as a read-only C stream, so later changes on
 * disk do not reach the reader. open_snapshot fills a Snapshot, closes the file and passes the
 * Snapshot to fopencookie as the cookie that the read, seek and close callbacks share.
 */
#include "run/file_snapshot.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Snapshot {
  std::string bytes;
  std::size_t position = 0;
};

ssize_t read_snapshot(void* cookie, char* buffer, std::size_t size) {
  auto* snapshot = static_cast<Snapshot*>(cookie);
  // Cannot wrap below zero, because seek_snapshot keeps position within 0..size; at the end count
  // is 0, which stdio takes as end of file.
  const std::size_t left = snapshot->bytes.size() - snapshot->position;
  const std::size_t count = size < left ? size : left;
  std::memcpy(buffer, snapshot->bytes.data() + snapshot->position, count);
  snapshot->position += count;
  return static_cast<ssize_t>(count);
}

int seek_snapshot(void* cookie, off64_t* offset, int whence) {
  auto* snapshot = static_cast<Snapshot*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(snapshot->position);
  if (whence == SEEK_END) base = static_cast<off64_t>(snapshot->bytes.size());
  const off64_t target = base + *offset;
  // The end itself is allowed: with 10 bytes, SEEK_END and -3 gives 7, but +1 fails and leaves
  // position alone.
  if (target < 0 || target > static_cast<off64_t>(snapshot->bytes.size())) return -1;
  snapshot->position = static_cast<std::size_t>(target);
  *offset = target;
  return 0;
}

int close_snapshot(void* cookie) {
  delete static_cast<Snapshot*>(cookie);
  return 0;
}

}  // namespace

FilePtr open_snapshot(const std::string& path) {
  FilePtr file = open_file(path, "rb");
  if (!file) return nullptr;
  auto snapshot = std::make_unique<Snapshot>();
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    snapshot->bytes.append(buffer, got);
  }
  // fread also returns 0 on an error, so without this test a partial copy would pass as the whole
  // file.
  if (std::ferror(file.get())) return nullptr;
  file.reset();

  const cookie_io_functions_t functions = {read_snapshot, nullptr, seek_snapshot, close_snapshot};
  std::FILE* stream = fopencookie(snapshot.get(), "r", functions);
  if (stream == nullptr) return nullptr;
  snapshot.release();  // owned by the stream now: close_snapshot frees it
  return FilePtr(stream);
}
