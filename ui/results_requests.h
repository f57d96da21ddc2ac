#pragma once

#include <string>

#include "ui/file_picker.h"

// The pickers of the results window and of Results...: titled, filtered, "All files" always
// offered, saves asking before they replace a file.
inline constexpr const char* kResultsFilesFilter =
    "Results tables and DUK output (*.tsv *.sig);;All files (*)";
inline constexpr const char* kTableFilesFilter = "Tab-separated tables (*.tsv);;All files (*)";
inline constexpr const char* kPlotFilesFilter =
    "PNG pictures (*.png);;SVG drawings (*.svg);;PDF documents (*.pdf);;All files (*)";

// Results...: a results table or DUK output, starting in `folder`.
FileRequest results_file_request(const std::string& folder);
// Export table...: starting from `initial_name`.
FileRequest table_export_request(const std::string& initial_name);
// Save plot...: starting from `initial_name`.
FileRequest plot_save_request(const std::string& initial_name);
