#pragma once

// orlo-duk links no drawing library, so that a run maps no more than it needs. Its plot
// command, once the options pass, replaces the process with orlo-duk-plot: the same command
// line built with the plots, given the same arguments, whose exit status and output are then
// the command's own.

// Executes orlo-duk-plot with `argv` (the program's own, unchanged) in place of this process:
// the one beside this program (a build tree) or else the installed one, in the libexec folder
// of the installation this program belongs to. Returns only when that cannot be done: 1, after
// one message on standard error naming where it looked. A build without Qt has no helper and
// says that it has no plots.
int hand_plot_to_helper(char** argv);
