#pragma once

#include <string>
#include <vector>

#include "run/run_settings.h"

// Where the results window finds what it shows: the results to list and plot, the data and
// model of the error-model fit, and the files to offer for opening. Plain functions of names
// and of what exists on disk, so tests need no window.
struct ResultsSources {
  std::string results_file;        // a results table or DUK's output file
  std::string fit_data_file;       // the replicate values; empty when none is known
  std::string model_file;          // empty when none is known
  std::vector<std::string> files;  // existing files to offer, in the order a run writes them
};

// After a run that ran DUK: the results table when the run wrote one, else DUK's output; the
// fit from DUK's output (it repeats the data DUK scored) and the run's model; the files are
// those of the run's names that exist: model, evolution, ORLO debug, output, table, DUK debug.
ResultsSources sources_after_run(const RunSettings& settings);

// For a file the user picked: the file itself; the fit from DUK's output (the file, or
// BASE.sig beside a table) and BASE.mod beside it when they exist; the files are BASE.mod,
// BASE.sig and BASE.tsv where they exist, and the picked file.
ResultsSources sources_of_file(const std::string& path);
