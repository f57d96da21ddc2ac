#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/import_settings.h"

// The flags of "orlo-duk import", as typed.
struct ImportCommandOptions {
  std::string targets_file;
  std::optional<std::string> output_file;  // -o, --output (required)
  std::optional<std::string> x_sample;     // --x (required)
  std::optional<std::string> y_sample;     // --y
  std::optional<std::string> gal_file;     // --gal
  std::optional<std::string> background;
  std::optional<std::string> normalisation;  // --normalise, --normalize
  std::optional<std::string> foreground;
  std::optional<std::string> red_column, green_column, red_background_column,
      green_background_column, id_column, name_column, block_column, flags_column;
  bool quiet = false;
};

// Every bad flag, one message each, naming the flag as typed and its value; empty when the
// import can start. `arguments` are the words of the command line.
std::vector<std::string> import_options_problems(const ImportCommandOptions& options,
                                                 const std::vector<std::string>& arguments);

// The settings of the import. The options must be free of problems.
ImportSettings import_settings_from(const ImportCommandOptions& options);

// One import with a console reporter: 0 on success, 1 when a failure was reported or Ctrl-C
// stopped it.
int import_with_console(const ImportSettings& settings, bool quiet);
