#pragma once

#include "model/fit_workspace.h"

// Sets every gene's mu_x and mu_y to the average of its X and Y replicates. The sum is
// accumulated in single precision in the mean itself, one replicate after the other, and then
// divided by the replicate count: both engines start their fits from these exact values.
void set_replicate_means(FitWorkspace& ws);
