#pragma once

#include "cli/plot_command.h"

// Reads the inputs, draws the plot and writes it: 0 on success, 1 after a message on standard
// error. The options are those plot_options_problems passed. Runs without a display (Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise). Only orlo-duk-plot and the tests
// link it: it brings Qt with it.
int run_plot(const PlotCommandOptions& options);
