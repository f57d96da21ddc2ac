/*
 * Keeps the Import dialog's choices in one ImportSettings and in step with the samples read from
 * the targets table. Picking a table refills the sample list, corrects X and Y against it and may
 * renew the proposed output name; can_import then judges the outcome. The free functions give the
 * proposed name, the label and field of a generic column, and the picker requests.
 */
#include "ui/import_logic.h"

#include <algorithm>
#include <filesystem>

#include "import/import_error.h"
#include "import/targets_table.h"
#include "ui/main_window_logic.h"

namespace fs = std::filesystem;

std::string propose_import_output(const std::string& targets_file) {
  if (targets_file.empty()) return {};
  const fs::path targets(targets_file);
  // stem() drops just the last extension: "/d/a.b.txt" gives "/d/a.b-imported.txt". A bare "a.txt"
  // has an empty parent path, so the result stays relative.
  return (targets.parent_path() / (targets.stem().string() + kImportedSuffix)).string();
}

const char* generic_column_label(GenericColumn which) {
  switch (which) {
    case GenericColumn::red:
      return "Red (Cy5) foreground:";
    case GenericColumn::green:
      return "Green (Cy3) foreground:";
    case GenericColumn::red_background:
      return "Red background:";
    case GenericColumn::green_background:
      return "Green background:";
    case GenericColumn::id:
      return "Spot ID:";
    case GenericColumn::name:
      return "Spot name:";
    case GenericColumn::block:
      return "Print-tip block:";
    // Leaves the switch so that the return below serves flags and also ends the function for a
    // value outside the enum.
    case GenericColumn::flags:
      break;
  }
  return "Flags:";
}

std::string& generic_column_of(GenericColumns& columns, GenericColumn which) {
  switch (which) {
    case GenericColumn::red:
      return columns.red;
    case GenericColumn::green:
      return columns.green;
    case GenericColumn::red_background:
      return columns.red_background;
    case GenericColumn::green_background:
      return columns.green_background;
    case GenericColumn::id:
      return columns.id;
    case GenericColumn::name:
      return columns.name;
    case GenericColumn::block:
      return columns.block;
    case GenericColumn::flags:
      break;
  }
  return columns.flags;
}

const std::string& generic_column_of(const GenericColumns& columns, GenericColumn which) {
  // The cast lets both overloads share one switch; the other overload selects a field without
  // writing to it.
  return generic_column_of(const_cast<GenericColumns&>(columns), which);
}

void ImportLogic::name_generic_column(GenericColumn which, const std::string& name) {
  // The default is read from a fresh GenericColumns, which lives until the assignment has copied
  // the string.
  generic_column_of(settings_.columns, which) =
      name.empty() ? generic_column_of(GenericColumns{}, which) : name;
}

ImportLogic::ImportLogic(ImportSettings remembered) : settings_(std::move(remembered)) {
  if (settings_.targets_file.empty()) return;
  // The remembered table may have changed or gone since; read it again.
  const std::string output = settings_.output_file;
  pick_targets(settings_.targets_file);
  // pick_targets fills in an empty output name, so the remembered one is put back, even if empty.
  // It counts as proposed when it equals the name derived from the table; a later pick then
  // replaces it.
  settings_.output_file = output;
  output_proposed_ = output == propose_import_output(settings_.targets_file);
}

void ImportLogic::pick_targets(const std::string& path) {
  if (path.empty()) return;
  settings_.targets_file = path;
  samples_.clear();
  targets_problem_.clear();
  try {
    samples_ = samples_of(read_targets_table(path));
  } catch (const ImportError& error) {
    targets_problem_ = error.what();
  }
  auto offered = [this](const std::string& sample) {
    return std::find(samples_.begin(), samples_.end(), sample) != samples_.end();
  };
  // X is settled before Y, because Y is compared with the new X. With samples A and B, a
  // remembered X of C and Y of A give X = A, and Y is then cleared. After a failed read both end
  // up empty.
  if (!offered(settings_.x_sample)) settings_.x_sample = samples_.empty() ? "" : samples_.front();
  if (!offered(settings_.y_sample) || settings_.y_sample == settings_.x_sample)
    settings_.y_sample.clear();
  if (settings_.output_file.empty() || output_proposed_) {
    settings_.output_file = propose_import_output(path);
    output_proposed_ = true;
  }
}

void ImportLogic::pick_output(const std::string& path) {
  if (path.empty()) return;
  settings_.output_file = path;
  // From now on a newly picked targets table leaves this name alone.
  output_proposed_ = false;
}

bool ImportLogic::can_import() const {
  // A failed read leaves samples_ empty, so no X is found and the import is refused.
  const bool x_offered =
      std::find(samples_.begin(), samples_.end(), settings_.x_sample) != samples_.end();
  return !settings_.targets_file.empty() && x_offered && settings_.y_sample != settings_.x_sample &&
         !settings_.output_file.empty();
}

FileRequest import_file_request(ImportFile which, const ImportSettings& settings) {
  const std::string targets_folder = fs::path(settings.targets_file).parent_path().string();
  switch (which) {
    case ImportFile::kTargets:
      return {"Choose the targets table", kTextFilesFilter, targets_folder, ""};
    case ImportFile::kSpotList:
      return {"Choose the spot list", "Array lists (*.gal);;All files (*)", targets_folder, ""};
    case ImportFile::kOutput:
      return {"Choose the data file to write", kTextFilesFilter, targets_folder,
              settings.output_file, true};
  }
  return {};
}
