#pragma once

#include <string>
#include <vector>

#include "run/run_settings.h"

// What can be found wrong with the files of a run before any engine starts, so that a bad model
// or an unwritable output fails at once rather than after a long fit. Each entry is a failure
// text ending with "\r\n", in the order the run would meet it:
// - a model file that DUK alone reads, or ORLO's initial-parameters file, whose content is no
//   model (read_model_file's refusals, named with the file);
// - each output the run would write (model, DUK output, requested diagnostic files) that cannot
//   be written, with the reason.
// Files that cannot be opened at all are left to the engines, which report them with their own
// messages.
std::vector<std::string> run_file_problems(const RunSettings& settings);
