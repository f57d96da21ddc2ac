#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name as a string.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Writes the bytes of `content` to `path` (binary, so "\r\n" stays as given).
void write_file(const std::string& path, const std::string& content);
// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
// An anonymous temporary file holding `content`, rewound, open for reading and writing. The
// caller closes it with std::fclose.
std::FILE* open_text(const std::string& content);
// Everything from the start of `stream` to its end.
std::string read_stream(std::FILE* stream);

// Paths to the project's fixtures and the example data in examples/. A file that is not there
// throws std::runtime_error naming it, which fails the test that asked.
std::string fixture_path(const std::string& name);
std::string example_data_path(const std::string& relative);
