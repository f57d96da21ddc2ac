/*
 * Turns names that are picked, typed or pasted into the file names of a run, and supplies the
 * fixed data behind the window's file choosers and its running and idle states. The functions that
 * take the settings change only what they are handed, and nothing here touches a widget. Model and
 * output proposals are measured against the data file, so that name has to be set before them.
 */
#include "ui/main_window_logic.h"

#include "run/file_naming.h"

// Replaces all three names and the base name, even those chosen earlier. An empty path is stored
// too, so it clears the data file, whereas the two functions below ignore one.
void pick_data_file(RunSettings& settings, const std::string& picked_path) {
  settings.data_file = picked_path;
  const std::string base = base_name_of(picked_path);
  // Both proposals compare against the data file name that was just set.
  settings.model_file = propose_model_file(base, settings.data_file);
  settings.output_file = propose_output_file(base, settings.data_file);
  settings.data_base_name = base;
}

void pick_model_file(RunSettings& settings, const std::string& picked_path) {
  if (picked_path.empty()) return;
  // The picked path is not stored as it stands: its base name goes through the same proposal as a
  // data file's.
  settings.model_file = propose_model_file(base_name_of(picked_path), settings.data_file);
}

void pick_output_file(RunSettings& settings, const std::string& picked_path) {
  if (picked_path.empty()) return;
  settings.output_file = propose_output_file(base_name_of(picked_path), settings.data_file);
}

FileRequest data_file_request(const std::string& folder) {
  return {"Choose the expression data file", kTextFilesFilter, folder, ""};
}

FileRequest model_file_request(const std::string& shown_name) {
  return {"Choose the model file", kModelFilesFilter, "", shown_name};
}

FileRequest output_file_request(const std::string& shown_name) {
  return {"Choose the DUK output file", kOutputFilesFilter, "", shown_name};
}

FileRequest log_file_request(const std::string& folder, const std::string& data_base_name) {
  FileRequest request{"Save the log", kLogFilesFilter, folder, "", true};
  if (!data_base_name.empty()) request.initial_name = data_base_name + ".log";
  return request;
}

namespace {

// Returns -1 for a character that is no hex digit, which the caller tests for before it combines
// two digits.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(const std::string& text) {
  std::string decoded;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // A '%' without two hex digits after it, as in "100%", stays as it is.
    if (text[k] == '%' && k + 2 < text.size() && hex_value(text[k + 1]) >= 0 &&
        hex_value(text[k + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[k + 1]) * 16 + hex_value(text[k + 2]));
      // Steps over both digits, so decoded text is not decoded again: "%2541" gives "%41".
      k += 2;
    } else {
      decoded += text[k];
    }
  }
  return decoded;
}

}  // namespace

std::string typed_path(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return {};
  // Trimming comes before the cut at the line end; otherwise a leading empty line would leave an
  // empty path.
  std::string path = text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
  // Only the first line of a pasted block counts.
  path = path.substr(0, path.find_first_of("\r\n"));
  for (const char* scheme : {"file://localhost/", "file:///"}) {
    const std::string prefix = scheme;
    if (path.compare(0, prefix.size(), prefix) == 0) {
      return percent_decoded("/" + path.substr(prefix.size()));
    }
  }
  return path;
}

bool update_execute_enabled(const RunSettings& settings) {
  return execute_enabled(settings.data_file, settings.model_file, settings.output_file);
}

const std::vector<ControlStep>& running_state_steps() {
  using C = RunControl;
  using S = ControlChange;
  static const std::vector<ControlStep> steps = {
      {C::kRunOrlo, S::kDisable},  {C::kRunDuk, S::kDisable},    {C::kExecute, S::kDisable},
      {C::kOptions, S::kDisable},  {C::kExit, S::kDisable},      {C::kAbort, S::kEnable},
      {C::kFindFile, S::kDisable}, {C::kSaveModel, S::kDisable}, {C::kSaveOutput, S::kDisable},
      {C::kAbout, S::kDisable},    {C::kAbort, S::kShow},        {C::kExit, S::kHide},
  };
  return steps;
}

// Reverses each step of the running list, so a control added to one list needs its counterpart in
// the other.
const std::vector<ControlStep>& idle_state_steps() {
  using C = RunControl;
  using S = ControlChange;
  static const std::vector<ControlStep> steps = {
      {C::kRunOrlo, S::kEnable},  {C::kRunDuk, S::kEnable},    {C::kExecute, S::kEnable},
      {C::kOptions, S::kEnable},  {C::kExit, S::kEnable},      {C::kAbort, S::kDisable},
      {C::kFindFile, S::kEnable}, {C::kSaveModel, S::kEnable}, {C::kSaveOutput, S::kEnable},
      {C::kAbout, S::kEnable},    {C::kAbort, S::kHide},       {C::kExit, S::kShow},
  };
  return steps;
}
