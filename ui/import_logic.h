#pragma once

#include <string>
#include <vector>

#include "import/import_settings.h"
#include "ui/file_picker.h"

// The rules of the Import dialog without its widgets: the working ImportSettings, the samples of
// the targets table that the two sample lists offer, the proposed output name, and when Import
// may be pressed. The dialog shows what this class says and hands it every choice.

inline constexpr const char* kImportDialogTitle = "Import scanner files";
inline constexpr const char* kOtherSampleChoice = "(the other sample on each slide)";
inline constexpr const char* kImportedSuffix = "-imported.txt";

// The data file proposed for a targets table: beside it, its base name + kImportedSuffix
// ("/d/SwirlSample.txt" gives "/d/SwirlSample-imported.txt").
std::string propose_import_output(const std::string& targets_file);

// The columns a generic tab table is read through, in the order the dialog shows them, with
// their labels.
enum class GenericColumn { red, green, red_background, green_background, id, name, block, flags };
inline constexpr GenericColumn kGenericColumns[] = {GenericColumn::red,
                                                    GenericColumn::green,
                                                    GenericColumn::red_background,
                                                    GenericColumn::green_background,
                                                    GenericColumn::id,
                                                    GenericColumn::name,
                                                    GenericColumn::block,
                                                    GenericColumn::flags};
const char* generic_column_label(GenericColumn which);
// The field of `columns` that holds `which`.
std::string& generic_column_of(GenericColumns& columns, GenericColumn which);
const std::string& generic_column_of(const GenericColumns& columns, GenericColumn which);

inline constexpr const char* kGenericColumnsButton = "Generic table columns...";
inline constexpr const char* kGenericColumnsTip =
    "Column names of a tab table that is neither GenePix results nor SPOT output.\n"
    "An empty name restores the default.";

class ImportLogic {
 public:
  // Starts from remembered settings (those of the last session, or the defaults).
  explicit ImportLogic(ImportSettings remembered = {});

  const ImportSettings& settings() const { return settings_; }

  // A targets table was picked (an empty path: the picker was cancelled, nothing changes).
  // Reads its samples; keeps the chosen X and Y samples when the table names them, else X
  // becomes the first sample and Y "the other". Proposes the output name when none was chosen
  // or the last one was proposed.
  void pick_targets(const std::string& path);
  // The samples of the targets table, in order of first appearance; empty when it could not be
  // read, with targets_problem() saying why.
  const std::vector<std::string>& samples() const { return samples_; }
  const std::string& targets_problem() const { return targets_problem_; }

  void choose_x_sample(const std::string& sample) { settings_.x_sample = sample; }
  // Empty: the other sample on each slide.
  void choose_y_sample(const std::string& sample) { settings_.y_sample = sample; }
  // An empty path clears the spot list (the slides' own, or the one .gal beside the targets).
  void pick_gal(const std::string& path) { settings_.gal_file = path; }
  // An empty path (a cancelled picker) keeps the current name.
  void pick_output(const std::string& path);
  void choose_background(Background background) { settings_.background = background; }
  void choose_normalisation(Normalisation method) { settings_.normalisation = method; }
  void choose_genepix_foreground(GenepixForeground foreground) {
    settings_.genepix_foreground = foreground;
  }

  // The name of a generic table's column; an empty name restores its default.
  void name_generic_column(GenericColumn which, const std::string& name);

  // Import may be pressed: a targets table whose samples were read, an X sample among them, a
  // Y sample that is another one (or "the other"), and an output name.
  bool can_import() const;

 private:
  ImportSettings settings_;
  std::vector<std::string> samples_;
  std::string targets_problem_;
  bool output_proposed_ = false;
};

// Tool tips of the method lists.
inline constexpr const char* kNormalisationTip =
    "auto: printtip-loess where the spot list knows the print-tip blocks, else loess.\n"
    "printtip-loess: one robust lowess curve of M = log2(Y/X) against A per block and slide.\n"
    "loess: one curve per slide. median: one constant per slide. none: as subtracted.";
inline constexpr const char* kBackgroundTip =
    "subtract: foreground minus background; values that are not positive become \"-\".\n"
    "none: the foreground as it is.";
inline constexpr const char* kForegroundTip =
    "GenePix results only: the F635/F532 Median or Mean columns.";
inline constexpr const char* kSpotListHint =
    "the slides' own IDs and names, else the one .gal file beside the targets table";

// The Import dialog's pickers: titled, filtered ("All files" kept). The targets table's starts in
// the folder of the current one; the spot list's in the targets table's folder; the data file's
// from the name shown, asking before it replaces a file (the import writes exactly that name).
enum class ImportFile { kTargets, kSpotList, kOutput };
FileRequest import_file_request(ImportFile which, const ImportSettings& settings);
