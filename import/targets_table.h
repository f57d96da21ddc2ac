#pragma once

#include <string>
#include <vector>

#include "data/dye_orientation.h"

// The targets table: which file holds each slide and which sample each dye carried on it.
// Tab-separated with a header and one row per slide. The file column is called "FileName",
// "Names" or "File"; the sample columns "Cy3" and "Cy5", or "experiment Cy3" and
// "experiment Cy5" (as in the swirl experiment's SwirlSample.txt). Other columns are ignored.
// Rows whose file field is empty are skipped.
struct TargetsSlide {
  std::string file_as_written;  // names the slide in messages
  std::string path;             // relative names resolved against the targets file's folder
  std::string cy3_sample;
  std::string cy5_sample;
};

struct TargetsTable {
  std::vector<TargetsSlide> slides;
};

// Reads the targets table at `path`. Throws ImportError when it cannot be read, lacks one of the
// three columns or lists no slide.
TargetsTable read_targets_table(const std::string& path);

// The samples named in the table, each once, in order of first appearance.
std::vector<std::string> samples_of(const TargetsTable& targets);

// The dye that carried `x_sample` on each slide, with `y_sample` on the other dye; an empty
// `y_sample` means "whichever sample the other dye carried", which must be the same on every
// slide. Throws ImportError naming the first slide that lacks either sample.
std::vector<Dye> dyes_of_x(const TargetsTable& targets, const std::string& x_sample,
                           const std::string& y_sample);
