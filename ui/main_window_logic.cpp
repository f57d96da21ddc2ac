#include "ui/main_window_logic.h"

#include "run/file_naming.h"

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
  settings.model_file = propose_model_file(base_name_of(picked_path), settings.data_file);
}

void pick_output_file(RunSettings& settings, const std::string& picked_path) {
  if (picked_path.empty()) return;
  settings.output_file = propose_output_file(base_name_of(picked_path), settings.data_file);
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
