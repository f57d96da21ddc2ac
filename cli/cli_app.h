#pragma once

// The command-line program: parses the arguments, runs the command, returns the exit status.
int run_cli(int argc, char** argv);
