/*
 * Derives file names by text operations alone, without looking at the disk. Model and output names
 * append a suffix to a given base, while the table name first strips the output's extension
 * through base_name_of, which relies on file_extension.
 */
#include "run/file_naming.h"

namespace {

std::string propose_with_suffix(const std::string& base, const std::string& data_file,
                                const char* suffix) {
  if (base.empty()) return {};
  std::string name = base + suffix;
  if (name == data_file) name += "file2";
  return name;
}

}  // namespace

std::string propose_model_file(const std::string& base, const std::string& data_file) {
  return propose_with_suffix(base, data_file, kModelSuffix);
}

std::string propose_output_file(const std::string& base, const std::string& data_file) {
  return propose_with_suffix(base, data_file, kOutputSuffix);
}

std::string propose_table_file(const std::string& output_file, const std::string& data_file) {
  if (output_file.empty()) return {};
  std::string name = base_name_of(output_file) + kTableSuffix;
  if (name == data_file || name == output_file) name += "file2";
  return name;
}

std::string file_extension(const std::string& path) {
  const auto name_start = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return {};
  // The last dot belongs to a folder: in "run.1/a" it is at 3, before the slash at 5.
  if (name_start != std::string::npos && dot < name_start) return {};
  return path.substr(dot + 1);
}

std::string base_name_of(const std::string& path) {
  const std::string extension = file_extension(path);
  if (extension.empty()) return path;
  // The 1 is the dot: "a.txt" keeps 5 - 3 - 1 = 1 character. "a." has an empty extension and
  // returned above with its dot, so its table is "a..tsv".
  return path.substr(0, path.size() - extension.size() - 1);
}

bool execute_enabled(const std::string& data_file, const std::string& model_file,
                     const std::string& output_file) {
  return !data_file.empty() && !model_file.empty() && !output_file.empty();
}
