#pragma once

#include "import/import_settings.h"

// The Import dialog's choices between sessions, kept with QSettings under the organisation
// "orlo-duk" and the application "orlo-duk-gui", group "import": the files, the two samples,
// the three methods and the column names of generic tables. A value that is missing or no
// longer valid reads as its default.
ImportSettings load_import_settings();
void save_import_settings(const ImportSettings& settings);
