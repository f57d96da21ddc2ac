/*
 * Gives tests their files: private temporary directories, whole-file reading and writing,
 * anonymous streams and checked paths to fixtures and examples. Failures to create or find
 * something throw at once, so a test stops at the cause.
 */
#include "support/test_files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("orlo_duk_test_" + std::to_string(device()) + std::to_string(attempt));
    // create_directory returns false when the name is already taken, so an existing directory is
    // never adopted and the next attempt tries another name.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // The overload with an error code reports a failed removal without throwing, which matters
  // because an exception leaving a destructor ends the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::FILE* open_text(const std::string& content) {
  std::FILE* stream = std::tmpfile();
  if (stream == nullptr) throw std::runtime_error("tmpfile failed");
  std::fwrite(content.data(), 1, content.size(), stream);
  std::rewind(stream);
  return stream;
}

std::string read_stream(std::FILE* stream) {
  // C requires a flush or a repositioning between writing and reading on one stream. The rewind
  // also means that text before the current position is included.
  std::fflush(stream);
  std::rewind(stream);
  std::string content;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) content.append(buffer, got);
  return content;
}

namespace {

// A test that reads a file which is not there fails here, with the file's name, rather than on
// a null stream further on.
std::string existing(const std::string& path) {
  if (!std::filesystem::exists(path)) throw std::runtime_error("missing test file " + path);
  return path;
}

}  // namespace

std::string fixture_path(const std::string& name) {
  return existing(std::string(ORLO_DUK_FIXTURES_DIR) + "/" + name);
}

std::string example_data_path(const std::string& relative) {
  return existing(std::string(ORLO_DUK_EXAMPLES_DIR) + "/" + relative);
}
