#pragma once

#include <string>

#include "data/expression_data.h"
#include "model/fit_workspace.h"

// The inputs of the error-model fit plot: the replicate values of a data file (or of DUK's
// output file, which holds them again) and the five parameters of a model file. Read with the
// engines' own readers, so the plot sees the genes and pairs that ORLO saw.
//
// Returns an empty text on success; otherwise a message naming the file ("'/d/x.mod' cannot be
// opened", or the reader's failure text without its line end), and the outputs are untouched.
// A model file is read as DUK reads it: a short or malformed one is not detected, but one that
// yields no positive standard deviation at all is refused, as it cannot draw a curve.
std::string read_fit_inputs(const std::string& data_path, const std::string& model_path,
                            ExpressionData& data, ErrorModel& model);
