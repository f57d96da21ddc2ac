#include "cli/cli_app.h"

int main(int argc, char** argv) { return run_cli(argc, argv); }
