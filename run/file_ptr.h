#pragma once

#include <cstdio>
#include <memory>
#include <string>

// An open C stream that closes itself.
struct FileCloser {
  void operator()(std::FILE* stream) const {
    if (stream != nullptr) std::fclose(stream);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with fopen's `mode`; null when it cannot be opened.
inline FilePtr open_file(const std::string& path, const char* mode) {
  return FilePtr(std::fopen(path.c_str(), mode));
}
