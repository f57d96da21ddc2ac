#pragma once

#include <string>

// The naming rules of the main window, as plain functions of texts so that the desktop and the
// command-line front ends share them.

// The suffixes of the files a run writes: the model and the output replace the data file's
// extension; the diagnostic files are appended to the whole name of the file they describe.
inline constexpr const char* kModelSuffix = ".mod";
inline constexpr const char* kOutputSuffix = ".sig";
// The results table replaces the output's extension.
inline constexpr const char* kTableSuffix = ".tsv";
inline constexpr const char* kEvolutionSuffix = ".evolution";
inline constexpr const char* kOrloDebugSuffix = ".ORLOdebug";
inline constexpr const char* kDukDebugSuffix = ".DUKdebug";

// data_file + ".evolution", data_file + ".ORLOdebug", DUK's input_file + ".DUKdebug".
inline std::string evolution_file_name(const std::string& data_file) {
  return data_file + kEvolutionSuffix;
}
inline std::string orlo_debug_file_name(const std::string& data_file) {
  return data_file + kOrloDebugSuffix;
}
inline std::string duk_debug_file_name(const std::string& input_file) {
  return input_file + kDukDebugSuffix;
}

// The proposed model name for a base name: empty for an empty base, else base + ".mod", with
// "file2" appended when that equals the data file name exactly (a data file x.mod gives
// x.modfile2; the comparison is byte for byte and case-sensitive).
std::string propose_model_file(const std::string& base, const std::string& data_file);
// The same with ".sig" for the significance output.
std::string propose_output_file(const std::string& base, const std::string& data_file);

// The results table beside the output file: the output's base + ".tsv", with "file2" appended
// when that equals the data file or the output file (an output x.tsv gives x.tsvfile2).
std::string propose_table_file(const std::string& output_file, const std::string& data_file);

// What follows the last dot of the name ("txt" of "run.1/a.txt"); a dot in a folder name does
// not count, and a name without a dot gives "".
std::string file_extension(const std::string& path);
// `path` less ".extension"; unchanged when file_extension(path) is empty.
std::string base_name_of(const std::string& path);

// Execute is usable when all three names are non-empty.
bool execute_enabled(const std::string& data_file, const std::string& model_file,
                     const std::string& output_file);
