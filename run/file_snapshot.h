#pragma once

#include <string>

#include "run/file_ptr.h"

// The whole file at `path`, read once into memory, behind a read-only stream (seek, rewind and
// ungetc work as on a file). Null when the file cannot be opened or read to its end.
//
// An engine reads its data file several times (the reader's passes, then the output writer);
// reading them all from one snapshot means that a file rewritten while the engine runs cannot
// mix two versions in one result. Memory: the file's size once. Throws std::bad_alloc when that
// does not fit.
FilePtr open_snapshot(const std::string& path);
