/*
 * Checks the window's decisions without opening a window: plain functions fill a RunSettings,
 * return lists of control changes or build file requests, and the tests compare the results as
 * values. The name tests start from pick_data_file, since it sets the data file, the base name and
 * both proposals that the model and output pickers then replace. No state is shared between tests.
 */
#include "ui/main_window_logic.h"

#include <gtest/gtest.h>

#include <map>

// One row: the name handed to pick_data_file and the three names derived from it. The base is the
// picked name without its last extension.
struct DataPickCase {
  const char* picked;
  const char* model;
  const char* output;
  const char* base;
};

TEST(PickDataFile, ProposesTheModelAndOutputNamesFromTheBase) {
  // /data/run1.tar.gz loses just .gz, so the model is /data/run1.tar.mod. /data/x.mod has the base
  // /data/x, whose proposal /data/x.mod is the data file itself, so "file2" goes on the very end,
  // after the extension.
  const DataPickCase cases[] = {
      {"/data/run1.txt", "/data/run1.mod", "/data/run1.sig", "/data/run1"},
      {"/data/run1", "/data/run1.mod", "/data/run1.sig", "/data/run1"},
      // A proposal equal to the data file gets "file2"; the comparison is case-sensitive.
      {"/data/x.mod", "/data/x.modfile2", "/data/x.sig", "/data/x"},
      {"/data/x.sig", "/data/x.mod", "/data/x.sigfile2", "/data/x"},
      {"/data/X.MOD", "/data/X.mod", "/data/X.sig", "/data/X"},
      // Only the dot of the file name counts, not one in a folder name.
      {"/data.d/run1", "/data.d/run1.mod", "/data.d/run1.sig", "/data.d/run1"},
      {"/data/run1.tar.gz", "/data/run1.tar.mod", "/data/run1.tar.sig", "/data/run1.tar"},
  };
  for (const DataPickCase& c : cases) {
    SCOPED_TRACE(c.picked);
    // Fresh settings for each row, so a name left from the row before cannot hide one that was not
    // set.
    RunSettings settings;
    pick_data_file(settings, c.picked);
    EXPECT_EQ(settings.data_file, c.picked);
    EXPECT_EQ(settings.model_file, c.model);
    EXPECT_EQ(settings.output_file, c.output);
    EXPECT_EQ(settings.data_base_name, c.base);
    EXPECT_TRUE(update_execute_enabled(settings));
  }
}

TEST(PickDataFile, CancellingEmptiesAllThreeNamesAndDisablesExecute) {
  RunSettings settings;
  pick_data_file(settings, "/data/run1.txt");
  // An empty name stands for a cancelled picker. The pick before it gives the call something to
  // clear.
  pick_data_file(settings, "");
  EXPECT_EQ(settings.data_file, "");
  EXPECT_EQ(settings.model_file, "");
  EXPECT_EQ(settings.output_file, "");
  EXPECT_EQ(settings.data_base_name, "");
  EXPECT_FALSE(update_execute_enabled(settings));
}

struct SavePickCase {
  const char* picked;
  const char* model;   // after the Step #2 picker
  const char* output;  // after the Step #3 picker
};

TEST(PickModelAndOutputFile, ReplaceTheChosenExtensionAndKeepTheNameOnCancel) {
  const SavePickCase cases[] = {
      {"/out/out.txt", "/out/out.mod", "/out/out.sig"},
      {"/out/result", "/out/result.mod", "/out/result.sig"},
      // A chosen name that becomes the data file's name gets "file2".
      {"/data/x.txt", "/data/x.modfile2", "/data/x.sig"},
      // Cancelled: both names stay as the data file proposed them.
      {"", "/data/x.modfile2", "/data/x.sig"},
  };
  for (const SavePickCase& c : cases) {
    SCOPED_TRACE(c.picked);
    RunSettings settings;
    // This data file makes a clash possible: /data/x.txt picked as the model becomes /data/x.mod,
    // the data file, and so /data/x.modfile2. The output /data/x.sig clashes with nothing.
    pick_data_file(settings, "/data/x.mod");
    pick_model_file(settings, c.picked);
    pick_output_file(settings, c.picked);
    EXPECT_EQ(settings.model_file, c.model);
    EXPECT_EQ(settings.output_file, c.output);
    EXPECT_EQ(settings.data_file, "/data/x.mod");
  }
}

TEST(UpdateExecuteEnabled, NeedsAllThreeNamesWhicheverEnginesAreTicked) {
  RunSettings settings;
  settings.data_file = "d";
  settings.model_file = "m";
  settings.output_file = "o";
  // With both engines off the result is still true: the names alone decide.
  settings.run_duk = false;
  settings.run_orlo = false;
  EXPECT_TRUE(update_execute_enabled(settings));
  // Empties one name at a time and restores it, so each false result is due to that name alone.
  for (std::string* name : {&settings.data_file, &settings.model_file, &settings.output_file}) {
    const std::string kept = *name;
    name->clear();
    EXPECT_FALSE(update_execute_enabled(settings));
    *name = kept;
  }
}

TEST(RunStates, IdleStateUndoesEveryChangeOfTheRunningState) {
  struct State {
    bool enabled = true;
    bool shown = true;
  };
  std::map<RunControl, State> controls;
  // Replays the steps in order. Indexing the map adds a control at its first mention, enabled and
  // shown, so the map holds just the controls touched so far.
  const auto apply = [&controls](const std::vector<ControlStep>& steps) {
    for (const ControlStep& step : steps) {
      State& state = controls[step.control];
      if (step.change == ControlChange::kEnable) state.enabled = true;
      if (step.change == ControlChange::kDisable) state.enabled = false;
      if (step.change == ControlChange::kShow) state.shown = true;
      if (step.change == ControlChange::kHide) state.shown = false;
    }
  };
  apply(running_state_steps());
  EXPECT_TRUE(controls[RunControl::kAbort].enabled && controls[RunControl::kAbort].shown);
  EXPECT_FALSE(controls[RunControl::kExit].shown);
  for (const auto& [control, state] : controls) {
    if (control != RunControl::kAbort) {
      EXPECT_FALSE(state.enabled);
    }
  }
  // Applied on top of the running state, so a change that the idle steps fail to undo stays behind
  // as a false flag.
  apply(idle_state_steps());
  EXPECT_FALSE(controls[RunControl::kAbort].enabled || controls[RunControl::kAbort].shown);
  for (const auto& [control, state] : controls) {
    if (control != RunControl::kAbort) {
      EXPECT_TRUE(state.enabled && state.shown);
    }
  }
  // The loops see only controls that are in the map, so one dropped from both lists would go
  // unnoticed without this count.
  EXPECT_EQ(controls.size(), 10u);
}

TEST(TypedPath, DropsBlanksAndLineEndsAndTurnsFileAddressesIntoPaths) {
  // Of several lines the first counts. A file address loses its scheme and a localhost host, and
  // %20 becomes a blank, while a lone % at the end stays.
  const struct {
    const char* typed;
    const char* path;
  } cases[] = {
      {"/data/run1.txt", "/data/run1.txt"},
      {"  /data/run1.txt\n", "/data/run1.txt"},
      {"/data/run1.txt\r\n/data/run2.txt", "/data/run1.txt"},
      {"file:///data/my%20run.txt", "/data/my run.txt"},
      {"file://localhost/data/run1.txt", "/data/run1.txt"},
      {"file:///data/100%", "/data/100%"},
      {"relative/name.txt", "relative/name.txt"},
      {" \n ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(typed_path(c.typed), c.path);
  }
}

TEST(PickerRequests, AreTitledAndKeepAllFilesInTheirFilter) {
  const FileRequest requests[] = {data_file_request("/data"), model_file_request("/data/a.mod"),
                                  output_file_request("/data/a.sig"),
                                  log_file_request("/data", "/data/a")};
  const char* const titles[] = {"Choose the expression data file", "Choose the model file",
                                "Choose the DUK output file", "Save the log"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(titles[k]);
    EXPECT_EQ(requests[k].title, titles[k]);
    // Two semicolons separate filter entries, so the last entry must accept any file name.
    EXPECT_TRUE(requests[k].filter.ends_with(";;All files (*)")) << requests[k].filter;
  }
  EXPECT_EQ(requests[0].folder, "/data");
  EXPECT_NE(requests[0].filter.find("*.txt"), std::string::npos);
  EXPECT_NE(requests[1].filter.find("*.mod"), std::string::npos);
  EXPECT_EQ(requests[1].initial_name, "/data/a.mod");
  // The log name is the base name /data/a plus .log.
  EXPECT_EQ(requests[3].initial_name, "/data/a.log");
  EXPECT_TRUE(requests[3].confirm_overwrite);
  EXPECT_FALSE(requests[1].confirm_overwrite);  // the window replaces the extension anyway
}
