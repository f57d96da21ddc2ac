#pragma once

#include <cstdio>
#include <string>

#include "model/fit_workspace.h"

// The model file: the five fitted error parameters, carried from ORLO to DUK and, as an initial
// guess, back to ORLO.

// Writes exactly two lines: the column titles and entries 1..5 of the one-based `model`
// (sigma_eps_x, sigma_eps_y, rho_eps, sigma_del_x, sigma_del_y) in fixed point with five
// decimals. Wider values widen their field; nothing is cut. The caller opens and closes the
// stream.
void write_model_file(std::FILE* stream, const double* model);

// Reads a model file into ws.model[1..5] and, when the file has a per-gene section, into
// ws.mu_x and ws.mu_y. Returns why the file cannot serve as a model, or an empty text: fewer
// than five numbers after the first line, a value that is not finite, a negative sigma_eps_x,
// sigma_eps_y, sigma_del_x or sigma_del_y, or |rho_eps| > 1 (each naming the parameter). The
// caller reports it (model_file_message) and must not use the model then. The caller opens and
// closes the stream.
//
// Layout accepted: a first line (ignored); five numbers, read at single precision and widened,
// anywhere after it and separated by any white space, line ends included; one further line
// (ignored: the rest of the line on which reading stands after the fifth number, or else the
// next non-blank line); then optionally a line whose first word is exactly "gene" (the rest
// ignored) followed by one line per gene holding an unused number, mu_x and mu_y.
//
// - A number that is missing (end of file) or malformed leaves its entry with the value it had
//   before the call, and the file is refused.
// - An entry 4 or 5 equal to zero afterwards becomes 0.0001 (entries 1..3 are never adjusted).
// - The per-gene section applies to ws.data->gene_count genes, but never beyond the sizes of
//   ws.mu_x and ws.mu_y; with ws.data == nullptr it is skipped. Reading ends quietly where the
//   numbers run out (a word, or the file's end); genes past that point keep their means.
// - Line ends "\n", "\r\n" and a lone "\r" read alike (the number formats treat "\r" as white
//   space, and the skipped lines are read with read_text_line).
std::string read_model_file(std::FILE* stream, FitWorkspace& ws);

// "Error: model file '<path>' <problem>\r\n", the failure text for a refused model file.
std::string model_file_message(const std::string& path, const std::string& problem);
