#pragma once

#include <string>
#include <vector>

#include "run/run_settings.h"
#include "ui/file_picker.h"

// The main window's rules for the three names and for Execute, as plain functions over the
// window's part of RunSettings (data_file, data_base_name, model_file, output_file), so that they
// are used and tested without a window. The naming itself is run/file_naming.h.

// "Find File...": picked_path is what the open-file picker returned, empty when cancelled. The
// data file becomes that path, the model and output names are proposed from its base (the path
// without its extension), and data_base_name becomes the base. So a cancelled picker empties all
// three names and data_base_name.
void pick_data_file(RunSettings& settings, const std::string& picked_path);

// Step #2 "Save As...": an empty picked_path (cancelled) changes nothing; otherwise the model name
// is proposed from the picked path without its extension, so the name always ends in ".mod"
// (then "file2" when it equals the data file).
void pick_model_file(RunSettings& settings, const std::string& picked_path);

// Step #3 "Save As...": the same with the output name and ".sig".
void pick_output_file(RunSettings& settings, const std::string& picked_path);

// The pickers of the main window: titled, filtered, with "All files" always offered. The data
// file picker starts in `folder` (the last one used); the two save pickers start from the name
// shown; the log is proposed beside the data file.
inline constexpr const char* kTextFilesFilter =
    "Text files (*.txt *.tsv *.csv *.tab *.dat);;All files (*)";
inline constexpr const char* kModelFilesFilter = "Model files (*.mod);;All files (*)";
inline constexpr const char* kOutputFilesFilter = "DUK output files (*.sig);;All files (*)";
inline constexpr const char* kLogFilesFilter = "Log files (*.log *.txt);;All files (*)";
FileRequest data_file_request(const std::string& folder);
FileRequest model_file_request(const std::string& shown_name);
FileRequest output_file_request(const std::string& shown_name);
FileRequest log_file_request(const std::string& folder, const std::string& data_base_name);

// A path as typed, pasted or dropped into a name box: surrounding blanks and line ends dropped,
// and a "file://" address (as file managers paste it) turned into its local path.
std::string typed_path(const std::string& text);

// Execute is usable when the data, model and output names are all non-empty; nothing else counts
// (the output name is needed also when "Run DUK" is unticked).
bool update_execute_enabled(const RunSettings& settings);

// The controls that the running and idle states change, and the changes in the order the
// window applies them.
enum class RunControl {
  kRunOrlo,
  kRunDuk,
  kExecute,
  kOptions,
  kExit,
  kAbort,
  kFindFile,
  kSaveModel,
  kSaveOutput,
  kAbout,
};
enum class ControlChange { kEnable, kDisable, kShow, kHide };
struct ControlStep {
  RunControl control;
  ControlChange change;
};

// Settings controls, Execute and Exit disabled, Abort enabled and shown in Exit's place.
// "Documentation" is not touched: it stays usable during a run.
const std::vector<ControlStep>& running_state_steps();
// The reverse. Execute is enabled without the enable rule: the names cannot have changed.
const std::vector<ControlStep>& idle_state_steps();
