/*
 * Fills in the requests that a file picker carries out; no dialog opens here and no file is
 * touched.
 */
#include "ui/results_requests.h"

FileRequest results_file_request(const std::string& folder) {
  FileRequest request;
  request.title = "Choose a results table or DUK output file";
  request.filter = kResultsFilesFilter;
  request.folder = folder;
  return request;
}

FileRequest table_export_request(const std::string& initial_name) {
  FileRequest request;
  request.title = "Export the genes shown as a table";
  request.filter = kTableFilesFilter;
  request.initial_name = initial_name;
  // QtFilePicker::choose_save turns the overwrite question off unless this is set, and an export
  // goes to the very file chosen.
  request.confirm_overwrite = true;
  return request;
}

FileRequest plot_save_request(const std::string& initial_name) {
  FileRequest request;
  request.title = "Save the plot as PNG, SVG or PDF";
  request.filter = kPlotFilesFilter;
  request.initial_name = initial_name;
  request.confirm_overwrite = true;
  return request;
}
