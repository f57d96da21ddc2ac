#pragma once

#include <optional>
#include <string>
#include <vector>

// The flags of "orlo-duk plot", as typed.
struct PlotCommandOptions {
  std::string results_file;               // a results table or DUK's output file
  std::string kind;                       // --kind: ma, volcano, qq or fit
  std::optional<std::string> data_file;   // --data
  std::optional<std::string> model_file;  // --model
  std::string output_file;                // -o, --output
  std::optional<std::string> top;         // --top N
  std::optional<std::string> dpi;         // --dpi D
};

// For --kind fit, the files the flags leave out taken from beside RESULTS where they exist, as
// the desktop program finds them: the model BASE.mod, and for a results table the data of DUK's
// output BASE.sig.
void take_fit_inputs_beside_results(PlotCommandOptions& options);

// Every bad flag, one message each, before anything is read; empty when the plot can start.
std::vector<std::string> plot_options_problems(const PlotCommandOptions& options,
                                               const std::vector<std::string>& arguments);
