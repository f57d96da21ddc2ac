/*
 * Reads which file and which two samples belong to each slide, and works out which dye carries the
 * sample chosen for X. read_targets_table finds its columns through lists of accepted names and
 * returns at least one slide or throws. samples_of and dyes_of_x work on that result alone and do
 * not touch the disk. Sample names are compared exactly, including case.
 */
#include "import/targets_table.h"

#include <algorithm>
#include <filesystem>

#include "import/import_error.h"
#include "import/text_table.h"

namespace {

// The order is a preference: in a table with both "FileName" and "Names", "FileName" is used
// wherever the columns stand.
const std::vector<std::string> kFileColumns = {"FileName", "Names", "File"};
const std::vector<std::string> kCy3Columns = {"Cy3", "experiment Cy3"};
const std::vector<std::string> kCy5Columns = {"Cy5", "experiment Cy5"};

// Quotes the names and separates them with commas, for example "Cy3", "experiment Cy3".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text;
}

// Tries the names in list order and returns the first one present. It never returns -1, so callers
// can index rows with the result directly.
int find_column(const TextTable& table, const std::vector<std::string>& names,
                const std::string& label, const char* role) {
  for (const std::string& name : names)
    if (const int k = table.column_index(name); k >= 0) return k;
  throw ImportError(label + ": the targets table has no " + role + " column (one of " +
                    joined(names) + ")");
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

TargetsTable read_targets_table(const std::string& path) {
  const std::string label = std::filesystem::path(path).filename().string();
  const TextTable table = parse_text_table(read_whole_file(path, label), label);
  const int file_column = find_column(table, kFileColumns, label, "file");
  const int cy3_column = find_column(table, kCy3Columns, label, "Cy3 sample");
  const int cy5_column = find_column(table, kCy5Columns, label, "Cy5 sample");

  // Empty when the targets file was given without a folder; relative slide names then stay
  // relative to the current directory.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  TargetsTable targets;
  for (const std::vector<std::string>& row : table.rows) {
    TargetsSlide slide;
    slide.file_as_written = row[file_column];
    if (slide.file_as_written.empty()) continue;
    const std::filesystem::path file(slide.file_as_written);
    // With the targets table in folder "data", the entry "a.gpr" becomes a.gpr inside "data",
    // while an absolute entry is kept as it is.
    slide.path = (file.is_absolute() ? file : folder / file).string();
    slide.cy3_sample = row[cy3_column];
    slide.cy5_sample = row[cy5_column];
    targets.slides.push_back(std::move(slide));
  }
  // Also reached when the table has rows but all their file fields are empty.
  if (targets.slides.empty()) throw ImportError(label + ": the targets table lists no slide");
  return targets;
}

// Empty sample fields are left out. Slides with (wt, mut) and (mut, wt) give wt, mut. The linear
// search keeps the order of first appearance, which a sorted set would lose.
std::vector<std::string> samples_of(const TargetsTable& targets) {
  std::vector<std::string> samples;
  for (const TargetsSlide& slide : targets.slides)
    for (const std::string* sample : {&slide.cy3_sample, &slide.cy5_sample})
      if (!sample->empty() && std::find(samples.begin(), samples.end(), *sample) == samples.end())
        samples.push_back(*sample);
  return samples;
}

std::vector<Dye> dyes_of_x(const TargetsTable& targets, const std::string& x_sample,
                           const std::string& y_sample) {
  // Without this test an empty X would match a slide whose sample field is empty.
  if (x_sample.empty()) throw ImportError("No sample chosen for channel X");
  if (x_sample == y_sample)
    throw ImportError("Channels X and Y name the same sample " + in_quotes(x_sample));
  // An empty choice for Y is filled in by the first slide and then holds for the rest. With X = wt
  // and slides (wt, mut) and (mut, wt), y_wanted becomes mut and the result is cy3, cy5.
  std::string y_wanted = y_sample;
  std::vector<Dye> dyes;
  for (const TargetsSlide& slide : targets.slides) {
    const std::string on_slide = "slide " + slide.file_as_written + " carries " +
                                 in_quotes(slide.cy3_sample) + " (Cy3) and " +
                                 in_quotes(slide.cy5_sample) + " (Cy5)";
    Dye dye;
    // Cy3 is tested first. A slide with X on both dyes therefore gets cy3 here and is rejected by
    // the Y test below.
    if (slide.cy3_sample == x_sample) {
      dye = Dye::cy3;
    } else if (slide.cy5_sample == x_sample) {
      dye = Dye::cy5;
    } else {
      throw ImportError("Sample " + in_quotes(x_sample) + " for channel X is missing: " + on_slide);
    }
    const std::string& other = dye == Dye::cy3 ? slide.cy5_sample : slide.cy3_sample;
    if (y_wanted.empty()) y_wanted = other;
    // The second condition matters when Y was left empty: a slide with X on both dyes would
    // otherwise make X its own partner.
    if (other != y_wanted || other == x_sample)
      throw ImportError("Sample " + in_quotes(y_wanted) + " for channel Y is missing: " + on_slide);
    dyes.push_back(dye);
  }
  return dyes;
}
