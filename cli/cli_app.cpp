#include "cli/cli_app.h"

int run_cli(int, char**) { return 0; }
