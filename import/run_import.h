#pragma once

#include "import/import_settings.h"

class StatusReporter;

// One import, from a targets table and the slides it names to an expression data file:
//  1. the targets table, and the dye of channel X on each slide (`x_sample`, `y_sample`);
//  2. every slide, its source detected and logged;
//  3. the spot list (`gal_file`, else the slides' own IDs and names, else the one .gal file
//     beside the targets table), and a check that all slides list the same spots in order;
//  4. background subtraction, values that are not positive becoming "-" (counted in the log,
//     per slide), flags (a negative GenePix flag or a SPOT badspot marks the pair "X");
//  5. the normalisation of each slide (normalise_slide);
//  6. the data file, written whole through a temporary file and renamed, never over an input.
// Progress steps once per slide read. The stop flag is checked before each slide is read, before
// each is normalised (the slow steps) and before the file is written; a stop ends the import
// without a message. A failure goes to reporter.report_failure as "Error: <what>\r\n". Either
// leaves any earlier output file as it was; nothing throws. Returns whether the data file was
// written.
bool run_import(StatusReporter& reporter, const ImportSettings& settings);
