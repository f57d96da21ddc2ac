#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Helpers shared by the fuzz targets.

// A read-only stream over the fuzzer's bytes; the caller closes it.
inline std::FILE* stream_over(const std::uint8_t* data, std::size_t size) {
  std::FILE* stream = std::tmpfile();
  if (stream == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, stream) != size) std::abort();
  std::rewind(stream);
  return stream;
}

// Everything written to `stream` so far, which is closed.
inline std::string contents_of(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  std::fclose(stream);
  return text;
}

// A finding: the fuzzer reports the input that reached it.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
