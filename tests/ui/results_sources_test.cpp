/*
 * Checks how the results file, the fit data, the model and the list of files to offer are found,
 * either from the settings of a finished run or from one picked file. Small dummy files are
 * enough, as only their names and presence count here.
 */
#include "ui/results_sources.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

TEST(ResultsSources, AfterARunOfferTheFilesItWroteAndPreferTheTable) {
  TempDir dir;
  RunSettings settings;
  settings.data_file = dir.file("run1.txt");
  settings.model_file = dir.file("run1.mod");
  settings.output_file = dir.file("run1.sig");
  settings.write_evolution = true;
  settings.duk_verbose = true;
  for (const char* name : {"run1.txt", "run1.mod", "run1.sig", "run1.tsv", "run1.txt.evolution"})
    write_file(dir.file(name), "x");
  // No DUK debug file exists: it is not offered though asked for.
  ResultsSources sources = sources_after_run(settings);
  EXPECT_EQ(sources.results_file, dir.file("run1.tsv"));
  EXPECT_EQ(sources.fit_data_file, dir.file("run1.sig"));
  EXPECT_EQ(sources.model_file, dir.file("run1.mod"));
  EXPECT_EQ(sources.files,
            (std::vector<std::string>{dir.file("run1.mod"), dir.file("run1.txt.evolution"),
                                      dir.file("run1.sig"), dir.file("run1.tsv")}));
  // Without a table, DUK's output; a model ORLO did not write this time is not the run's file.
  settings.write_table = false;
  // The files from the first part are still on disk, so the shorter list comes from the settings
  // alone. The model path stays filled in although the model is no longer listed.
  settings.run_orlo = false;
  sources = sources_after_run(settings);
  EXPECT_EQ(sources.results_file, dir.file("run1.sig"));
  EXPECT_EQ(sources.model_file, dir.file("run1.mod"));
  EXPECT_EQ(sources.files, std::vector<std::string>{dir.file("run1.sig")});
}

TEST(ResultsSources, ForAPickedFileFindTheRunsFilesBesideIt) {
  TempDir dir;
  write_file(dir.file("a.tsv"), "x");
  // Looked up before the neighbours exist: a missing file gives an empty path, not an error.
  ResultsSources alone = sources_of_file(dir.file("a.tsv"));
  EXPECT_EQ(alone.results_file, dir.file("a.tsv"));
  EXPECT_EQ(alone.fit_data_file, "");
  EXPECT_EQ(alone.model_file, "");
  EXPECT_EQ(alone.files, std::vector<std::string>{dir.file("a.tsv")});
  write_file(dir.file("a.sig"), "x");
  write_file(dir.file("a.mod"), "x");
  const ResultsSources table = sources_of_file(dir.file("a.tsv"));
  EXPECT_EQ(table.fit_data_file, dir.file("a.sig"));
  EXPECT_EQ(table.model_file, dir.file("a.mod"));
  EXPECT_EQ(table.files,
            (std::vector<std::string>{dir.file("a.mod"), dir.file("a.sig"), dir.file("a.tsv")}));
  // A picked .sig stays the results file even with a.tsv beside it, and serves as the fit data
  // too.
  const ResultsSources sig = sources_of_file(dir.file("a.sig"));
  EXPECT_EQ(sig.results_file, dir.file("a.sig"));
  EXPECT_EQ(sig.fit_data_file, dir.file("a.sig"));
}
