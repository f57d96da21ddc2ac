/*
 * Turns a targets table and its slides into one expression data file, and reports failures through
 * the reporter. import_all settles the dye of X for each slide, reads the slides, agrees on one
 * spot list, then subtracts background, normalises and writes. Two indexes tie the data together:
 * s picks the same slide in targets.slides, dyes and slides, and the spot index means the same
 * spot in all slides once check_same_spots has passed. That check must therefore come before the
 * shared blocks are used. The output is opened last, so a failure while reading or normalising
 * never touches it.
 */
#include "import/run_import.h"

#include <filesystem>
#include <set>

#include "data/read_expression_data.h"
#include "import/import_error.h"
#include "import/normalise_slide.h"
#include "import/read_slide.h"
#include "import/spot_list.h"
#include "import/targets_table.h"
#include "import/write_imported_data.h"
#include "run/atomic_output_file.h"
#include "run/status_reporter.h"

namespace fs = std::filesystem;

namespace {

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// Two existing paths are compared by file identity, so a link or another spelling of the same file
// counts as the same. When one does not exist yet, as is usual for a new output file, the
// normalised absolute paths are compared instead.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool equivalent = fs::equivalent(a, b, error);
    // An error in the identity test falls through to the path comparison below.
    if (!error) return equivalent;
  }
  return fs::weakly_canonical(fs::absolute(a, error), error) ==
         fs::weakly_canonical(fs::absolute(b, error), error);
}

// The one .gal file in `folder`.
std::string array_list_beside(const fs::path& folder, const std::string& slide_label) {
  std::set<std::string> found;  // sorted, so the message does not depend on the directory order
  std::error_code error;
  // A targets file given without a folder has an empty parent path, which means the current
  // directory. A folder that cannot be opened leaves the set empty and so ends in the "no array
  // list" message. The extension is compared exactly, in lower case.
  for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error))
    if (entry.is_regular_file(error) && entry.path().extension() == ".gal")
      found.insert(entry.path().string());
  // Just one candidate is accepted without asking. With several, the choice is left to the user,
  // because a wrong list would put wrong names on the spots.
  if (found.size() == 1) return *found.begin();
  if (found.empty())
    throw ImportError("slide " + slide_label +
                      " has no spot IDs or names, and no array list (.gal) lies beside the "
                      "targets table; name one as the spot list");
  std::string names;
  for (const std::string& path : found)
    names += (names.empty() ? "" : ", ") + fs::path(path).filename().string();
  throw ImportError("several array lists lie beside the targets table (" + names +
                    "); name the one to use as the spot list");
}

// Background subtraction of one channel; values that are missing or not positive become nullopt.
std::vector<std::optional<Intensity>> channel_values(
    const std::vector<std::optional<Intensity>>& foreground,
    const std::vector<std::optional<Intensity>>& background, int& not_positive, int& missing) {
  // Every value starts as nullopt, so the result keeps one entry per spot and a rejected spot
  // needs no assignment.
  std::vector<std::optional<Intensity>> values(foreground.size());
  for (std::size_t i = 0; i < foreground.size(); ++i) {
    // An empty background vector means subtraction is off. When it is filled, a spot without a
    // background value is missing even if its foreground is present.
    if (!foreground[i] || (!background.empty() && !background[i])) {
      ++missing;
      continue;
    }
    const Intensity value =
        background.empty() ? *foreground[i] : subtract(*foreground[i], *background[i]);
    // Zero is rejected too: foreground 500 with background 500 gives 0 and counts as not positive,
    // as does 120 with 150, which gives -30.
    if (value.value > 0.0) {
      values[i] = value;
    } else {
      ++not_positive;
    }
  }
  return values;
}

// Counts the distinct block numbers, not the highest one: blocks 1, 1, 3 give 2.
int block_count(const std::vector<int>& blocks) {
  return static_cast<int>(std::set<int>(blocks.begin(), blocks.end()).size());
}

// Returns false only when a stop was requested and true once the file is committed; failures leave
// as exceptions for run_import to report.
bool import_all(StatusReporter& reporter, const ImportSettings& settings) {
  // 1. Targets and dyes.
  reporter.set_status("Reading the targets table...\r\n");
  // read_targets_table throws on an empty list, which is what makes the front() calls below valid.
  const TargetsTable targets = read_targets_table(settings.targets_file);
  // Gives one dye per slide and throws unless both samples are on every slide, so later steps can
  // index dyes by s without further checks.
  const std::vector<Dye> dyes = dyes_of_x(targets, settings.x_sample, settings.y_sample);
  const TargetsSlide& first = targets.slides.front();
  // With no Y sample chosen, its name is taken from the dye opposite X on the first slide.
  // dyes_of_x has already checked that the other slides carry that same sample.
  const std::string y_sample =
      settings.y_sample.empty() ? (dyes.front() == Dye::cy3 ? first.cy5_sample : first.cy3_sample)
                                : settings.y_sample;
  const std::size_t slide_count = targets.slides.size();
  // One pair per slide, and the data file holds at most X0..X99.
  if (slide_count > static_cast<std::size_t>(kMaxPairCount))
    throw ImportError("the targets table lists " + std::to_string(slide_count) +
                      " slides; a data file holds at most " + std::to_string(kMaxPairCount) +
                      " pairs");
  reporter.append_verbose("Targets " + fs::path(settings.targets_file).filename().string() + ": " +
                          std::to_string(slide_count) + " slides; X is " +
                          in_quotes(settings.x_sample) + ", Y is " + in_quotes(y_sample) + "\r\n");

  // Nothing is written over a file the import reads.
  auto guard = [&settings](const std::string& input, const std::string& what) {
    if (same_file(settings.output_file, input))
      throw ImportError("the output file '" + settings.output_file + "' is " + what +
                        "; choose another name");
  };
  // These guards run before any slide is read, so a clash of names is reported at once rather than
  // after the slow steps.
  guard(settings.targets_file, "the targets table");
  for (const TargetsSlide& slide : targets.slides)
    guard(slide.path, "slide " + slide.file_as_written);
  if (!settings.gal_file.empty()) guard(settings.gal_file, "the spot list");

  // 2. Slides.
  std::vector<SlideReading> slides;
  for (std::size_t s = 0; s < slide_count; ++s) {
    if (reporter.stop_requested()) return false;
    const TargetsSlide& slide = targets.slides[s];
    reporter.set_status("Reading slide " + std::to_string(s + 1) + " of " +
                        std::to_string(slide_count) + ": " + slide.file_as_written + "\r\n");
    slides.push_back(read_slide(slide.path, slide.file_as_written, settings));
    reporter.append_verbose(slide.file_as_written + ": " +
                            std::string(source_name(slides.back().source)) + ", " +
                            std::to_string(slides.back().spot_count) + " spots; X is " +
                            std::string(dye_name(dyes[s])) + "\r\n");
    reporter.step_progress();
  }

  // 3. Spot list.
  std::optional<SpotList> list;
  // A spot list named in the settings wins even when the slides have IDs and names of their own.
  if (!settings.gal_file.empty()) {
    list = read_array_list(settings.gal_file);
  } else {
    // The first slide stands for all of them here; the check after this block compares the rest
    // with it.
    list = spot_list_of(slides.front(), first.file_as_written);
    if (!list) {
      const std::string gal =
          array_list_beside(fs::path(settings.targets_file).parent_path(), first.file_as_written);
      // This list was not named in the settings, so the earlier guards could not cover it.
      guard(gal, "the spot list");
      list = read_array_list(gal);
    }
  }
  // From here on each slide has as many spots as the list, in the same order. The normalisation
  // depends on this, since it gives every slide the same blocks vector.
  for (std::size_t s = 0; s < slide_count; ++s)
    check_same_spots(*list, slides[s], targets.slides[s].file_as_written);
  // A list without blocks borrows those of the first slide.
  std::vector<int> blocks = !list->blocks.empty() ? list->blocks : slides.front().blocks;
  // blocks is indexed by spot, so a vector of another length cannot be used and is treated as
  // unknown.
  if (blocks.size() != list->ids.size()) blocks.clear();
  reporter.append_verbose(
      "Spot list " + list->source + ": " + std::to_string(list->ids.size()) + " spots" +
      (blocks.empty() ? std::string(", print-tip blocks unknown")
                      : ", " + std::to_string(block_count(blocks)) + " print-tip blocks") +
      "\r\n");

  Normalisation method = settings.normalisation;
  // Automatic takes print-tip loess only when blocks are known, so the error below is reached only
  // when the user asked for print-tip loess explicitly.
  if (method == Normalisation::automatic)
    method = blocks.empty() ? Normalisation::loess : Normalisation::printtip_loess;
  if (method == Normalisation::printtip_loess && blocks.empty())
    throw ImportError("printtip-loess needs the print-tip block of every spot, and " +
                      list->source + " gives none; choose loess instead");

  // 4. Background and flags; 5. normalisation.
  ImportedData data;
  data.ids = list->ids;
  data.names = list->names;
  data.dye_of_x = dyes;
  bool any_flags = false;
  // One slide with flags is enough to give all slides a flag column.
  for (const SlideReading& slide : slides) any_flags = any_flags || !slide.flagged.empty();
  const bool subtracting = settings.background == Background::subtract;
  for (std::size_t s = 0; s < slide_count; ++s) {
    if (reporter.stop_requested()) return false;
    const SlideReading& slide = slides[s];
    // Both counters are shared by the two channels and count values, not spots: a spot that is not
    // positive in red and in green adds 2.
    int not_positive = 0;
    int missing = 0;
    auto red = channel_values(slide.red, slide.red_background, not_positive, missing);
    auto green = channel_values(slide.green, slide.green_background, not_positive, missing);
    std::string counts = targets.slides[s].file_as_written + ": " + std::to_string(not_positive) +
                         " values not positive" +
                         (subtracting ? " after background subtraction" : "");
    if (missing > 0) counts += ", " + std::to_string(missing) + " missing";
    reporter.append_verbose(counts + ", written as -\r\n");
    // Cy3 is green, Cy5 red.
    auto& x = dyes[s] == Dye::cy3 ? green : red;
    // x and y are references to red and green, not copies. If X is on Cy3 on slide 1 and on Cy5 on
    // slide 2, x is green on the first and red on the second, so data.x holds the same sample
    // throughout.
    auto& y = dyes[s] == Dye::cy3 ? red : green;
    if (method != Normalisation::none) normalise_slide(x, y, slide.flagged, blocks, method);
    // Moving empties red and green, so this has to follow the normalisation.
    data.x.push_back(std::move(x));
    data.y.push_back(std::move(y));
    // data.flagged is either empty or has one vector per slide. A slide without flags gets all
    // false, which keeps the index equal to that of data.x and data.y.
    if (any_flags)
      data.flagged.push_back(slide.flagged.empty() ? std::vector<bool>(slide.spot_count, false)
                                                   : slide.flagged);
  }
  reporter.append_verbose("Normalisation: " + std::string(normalisation_word(method)) + "\r\n");

  // 6. The data file.
  if (reporter.stop_requested()) return false;
  AtomicOutputFile output;
  // The chain ends at the first failure, so commit is not reached after a failed open or write.
  if (!output.open(settings.output_file) || !write_imported_data(output.stream(), data) ||
      !output.commit())
    throw ImportError("cannot write the output file '" + settings.output_file + "'");
  const std::string summary = "Imported " + std::to_string(data.ids.size()) + " spots, " +
                              std::to_string(slide_count) + " pairs into " + settings.output_file +
                              "\r\n";
  reporter.set_status(summary);
  reporter.append_verbose(summary);
  return true;
}

}  // namespace

// Turns the exceptions of import_all into one reported message and a false result.
bool run_import(StatusReporter& reporter, const ImportSettings& settings) {
  try {
    return import_all(reporter, settings);
  } catch (const ImportError& error) {
    reporter.report_failure("Error: " + std::string(error.what()) + "\r\n");
  } catch (const std::bad_alloc&) {
    reporter.report_failure("Error: not enough memory for the import\r\n");
  }
  // Reached only after a caught failure. A stop returns false from inside the try block, with
  // nothing reported.
  return false;
}
