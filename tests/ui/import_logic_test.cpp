/*
 * Exercises the choices behind an import without opening a window: each pick is a plain call on
 * ImportLogic, and the outcome is read back from settings(), samples(), targets_problem() and
 * can_import(). Picking a targets table drives the rest, since it brings in the samples, proposes
 * an output name and so makes an import possible. The swirl example serves as the real table, and
 * a small one in a temporary folder is used where the sample names have to differ. The last test
 * hands the resulting settings to import_file_request, which turns them into the wording and start
 * folder of a picker.
 */
#include "ui/import_logic.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace {

const std::string kSwirlTargets = example_data_path("swirl/SwirlSample.txt");

TEST(ImportLogic, PickingTargetsOffersTheirSamplesAndProposesTheOutput) {
  ImportLogic logic;
  EXPECT_FALSE(logic.can_import());
  logic.pick_targets(kSwirlTargets);
  EXPECT_EQ(logic.samples(), (std::vector<std::string>{"swirl", "wild type"}));
  EXPECT_EQ(logic.settings().x_sample, "swirl");
  // An empty y sample does not stand in the way of an import, as can_import() shows two lines on:
  // one named sample is enough.
  EXPECT_EQ(logic.settings().y_sample, "");
  EXPECT_EQ(logic.settings().output_file, example_data_path("swirl") + "/SwirlSample-imported.txt");
  EXPECT_TRUE(logic.can_import());

  logic.choose_x_sample("wild type");
  logic.choose_y_sample("wild type");
  EXPECT_FALSE(logic.can_import());  // the same sample on both channels
  // Swapping the two samples has to pass through the equal pair, so the refusal must lift as soon
  // as the names differ again.
  logic.choose_y_sample("swirl");
  EXPECT_TRUE(logic.can_import());

  logic.pick_targets("");  // a cancelled picker changes nothing
  EXPECT_EQ(logic.settings().targets_file, kSwirlTargets);
  EXPECT_EQ(logic.settings().x_sample, "wild type");
}

TEST(ImportLogic, AChosenOutputStaysWhileAProposedOneFollowsTheTargets) {
  TempDir dir;
  // A and B are the only samples here, so neither swirl sample can survive a switch back to this
  // table.
  write_file(dir.file("t.txt"), "FileName\tCy3\tCy5\ns.gpr\tA\tB\n");
  ImportLogic logic;
  logic.pick_targets(dir.file("t.txt"));
  EXPECT_EQ(logic.settings().output_file, dir.file("t-imported.txt"));
  logic.pick_targets(kSwirlTargets);
  EXPECT_EQ(logic.settings().output_file, example_data_path("swirl") + "/SwirlSample-imported.txt");
  logic.pick_output("");
  logic.pick_output(dir.file("mine.txt"));
  // The output name is now a chosen one, so returning to t.txt must not turn it into
  // t-imported.txt again.
  logic.pick_targets(dir.file("t.txt"));
  EXPECT_EQ(logic.settings().output_file, dir.file("mine.txt"));
  // Samples the new table lacks are dropped.
  EXPECT_EQ(logic.settings().x_sample, "A");
}

TEST(ImportLogic, RememberedSettingsAreCheckedAgainstTheTargetsAsTheyAreNow) {
  ImportSettings remembered;
  remembered.targets_file = kSwirlTargets;
  remembered.x_sample = "wild type";
  remembered.y_sample = "swirl";
  remembered.output_file = "/somewhere/else.txt";
  remembered.normalisation = Normalisation::median;
  // The constructor reads the remembered table at once. Both samples are still in it, so the pair
  // stays as it was, although a fresh pick would propose swirl for x.
  const ImportLogic logic(remembered);
  EXPECT_EQ(logic.settings().x_sample, "wild type");
  EXPECT_EQ(logic.settings().y_sample, "swirl");
  EXPECT_EQ(logic.settings().output_file, "/somewhere/else.txt");
  EXPECT_EQ(logic.settings().normalisation, Normalisation::median);
  EXPECT_TRUE(logic.can_import());

  // Only the path of the table changes. Both samples and the output name are still remembered, yet
  // they do not make an import possible without a readable table.
  remembered.targets_file = "/gone/targets.txt";
  const ImportLogic gone(remembered);
  EXPECT_TRUE(gone.samples().empty());
  EXPECT_EQ(gone.targets_problem(), "targets.txt: cannot open '/gone/targets.txt'");
  EXPECT_FALSE(gone.can_import());
}

TEST(ImportLogic, GenericColumnNamesGoIntoTheSettingsAndAnEmptyOneRestoresTheDefault) {
  ImportLogic logic;
  logic.name_generic_column(GenericColumn::red, "Cy5 fg");
  logic.name_generic_column(GenericColumn::flags, "Bad");
  EXPECT_EQ(logic.settings().columns.red, "Cy5 fg");
  EXPECT_EQ(logic.settings().columns.flags, "Bad");
  logic.name_generic_column(GenericColumn::red, "");
  EXPECT_EQ(logic.settings().columns.red, "R");
  // Every column has a field of its own.
  GenericColumns columns;
  // The assignment works only because generic_column_of returns a reference into columns. If two
  // kinds shared a field, another field would keep its default and the joined text would not be
  // eight x's.
  for (GenericColumn which : kGenericColumns) generic_column_of(columns, which) = "x";
  EXPECT_EQ(columns.red + columns.green + columns.red_background + columns.green_background +
                columns.id + columns.name + columns.block + columns.flags,
            "xxxxxxxx");
}

TEST(ImportLogic, PickersAreTitledFilteredAndStartBesideTheTargets) {
  ImportLogic logic;
  logic.pick_targets(kSwirlTargets);
  struct PickerCase {
    ImportFile which;
    const char* title;
    const char* filter_start;
    bool confirm_overwrite;
  };
  const PickerCase cases[] = {
      {ImportFile::kTargets, "Choose the targets table", "Text files (*.txt", false},
      {ImportFile::kSpotList, "Choose the spot list", "Array lists (*.gal)", false},
      // The import writes the name chosen, so replacing a file is asked about.
      {ImportFile::kOutput, "Choose the data file to write", "Text files (*.txt", true},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(c.title);
    // No spot list has been picked, so its start folder, too, can only come from the targets file
    // in the settings.
    const FileRequest request = import_file_request(c.which, logic.settings());
    EXPECT_EQ(request.title, c.title);
    // Just the beginning and the end of the filter are compared, which leaves room for more
    // patterns in between.
    EXPECT_TRUE(request.filter.starts_with(c.filter_start)) << request.filter;
    EXPECT_TRUE(request.filter.ends_with(";;All files (*)")) << request.filter;
    EXPECT_EQ(request.folder, example_data_path("swirl"));
    EXPECT_EQ(request.confirm_overwrite, c.confirm_overwrite);
  }
  EXPECT_EQ(import_file_request(ImportFile::kOutput, logic.settings()).initial_name,
            logic.settings().output_file);
}

}  // namespace
