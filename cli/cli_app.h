#pragma once

#include <functional>

#include "cli/plot_command.h"

// What the plot command does once its options pass: orlo-duk hands the drawing over to
// orlo-duk-plot, which draws in its own process (main.cpp).
using PlotRunner = std::function<int(const PlotCommandOptions&)>;

// The command-line program: parses the arguments, runs the command, returns the exit status.
int run_cli(int argc, char** argv, const PlotRunner& run_plot);
