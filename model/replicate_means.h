#pragma once

#include "model/fit_workspace.h"

// The starting means of both engines: per gene and channel the replicates' average, summed in
// single precision in replicate order and then divided, so that every run starts from the same
// bits.
void set_replicate_means(FitWorkspace& ws);
