/*
 * Drives the import dialog through its widgets as a user would, with a fake file picker supplying
 * the paths. The first test goes from the main window through an import to a finished run, then
 * checks that the choices are remembered; the others cover a failed import and three ways of
 * stopping one. The import works in the background, so the tests wait for its finished signal
 * before they look at the outcome. Stored settings are shared by all of these tests, so each
 * clears them at its start and end.
 */
#include "ui/import_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "held_import_dialog.h"
#include "support/test_files.h"
#include "ui/import_memory.h"
#include "ui/main_dialog.h"
#include "ui_test_support.h"

namespace {

// Removes the whole stored import group, so that choices left by one test cannot fill in another's
// dialog.
void forget_import_settings() { QSettings("orlo-duk", "orlo-duk-gui").remove("import"); }

void choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
  // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so it is emitted
  // by hand for slots that listen to it.
  emit list->activated(index);
}

TEST(ImportDialog, ImportsSwirlFromTheMainWindowWhichThenRunsOnTheDataFile) {
  ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
  forget_import_settings();
  TempDir dir;
  const std::string output = dir.file("swirl.txt");
  FakeFilePicker picker;
  picker.open_answers = {example_data_path("swirl/SwirlSample.txt")};
  picker.save_answers = {output};
  MainDialog window("/nonexistent", &picker);
  window.show();

  bool finished = false;
  // This must be registered before the click on the main window's import button further down. That
  // click does not return until the dialog closes, so everything done inside the dialog has to
  // happen in this callback.
  when_modal_opens([&](QWidget* modal) {
    auto* dialog = qobject_cast<ImportDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Nothing has been picked yet, so there is nothing to import.
    EXPECT_FALSE(child<QPushButton>(dialog, "import")->isEnabled());
    child<QPushButton>(dialog, "pick_targets")->click();
    choose(child<QComboBox>(dialog, "x_sample"), "wild type");
    choose(child<QComboBox>(dialog, "normalisation"), "none");
    child<QPushButton>(dialog, "pick_output")->click();
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "output_box")->toPlainText().toStdString(), output);
    QObject::connect(dialog, &ImportDialog::import_finished, [&](bool ok) {
      finished = true;
      EXPECT_TRUE(ok);
    });
    child<QPushButton>(dialog, "import")->click();
    // Closing is blocked while the import runs, and the button is used again only after the
    // finished signal.
    EXPECT_FALSE(child<QPushButton>(dialog, "close")->isEnabled());
    EXPECT_TRUE(wait_until([&] { return finished; }));
    const QString log = child<QPlainTextEdit>(dialog, "import_log")->toPlainText();
    EXPECT_TRUE(log.contains("swirl.1.spot: SPOT output, 8448 spots; X is Cy5"))
        << log.toStdString();
    EXPECT_TRUE(child<QLabel>(dialog, "import_status")->text().startsWith("Imported 8448 spots"));
    // Ends the modal dialog and lets the main window's click return.
    child<QPushButton>(dialog, "close")->click();
  });
  child<QPushButton>(&window, "import")->click();
  ASSERT_TRUE(finished);

  // The same numbers as the command line's import.
  std::string written = read_file(output);
  // The reference file has no dye line, so that line is cut out together with its line break. If
  // it started at 100 and its line break were at 130, 31 characters would go. Should the line be
  // absent, erase throws std::out_of_range and the test fails.
  written.erase(written.find("#dye-of-X:"),
                written.find('\n', written.find("#dye-of-X:")) + 1 - written.find("#dye-of-X:"));
  EXPECT_EQ(written, read_file(example_data_path("swirl/swirl_bgsub.txt")));
  EXPECT_EQ(window.settings().data_file, output);
  // The main window takes over the imported file and derives the model's name from it: swirl.txt
  // gives swirl.mod. That is enough to enable Execute without further input.
  EXPECT_EQ(window.settings().model_file, dir.file("swirl.mod"));
  EXPECT_TRUE(child<QPushButton>(&window, "execute")->isEnabled());

  // One click on Execute then takes the imported slides to results.
  child<QPushButton>(&window, "execute")->click();
  ASSERT_TRUE(wait_until([&] { return !window.run_active(); }, 300000));
  EXPECT_EQ(window.status_text(), "Execution Complete.") << window.verbose_log();
  const std::string table = read_file(dir.file("swirl.tsv"));
  // One line for each of the 8448 spots plus the header.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 8449) << table.substr(0, 300);
  EXPECT_TRUE(std::filesystem::exists(dir.file("swirl.sig")));

  // The choices are remembered for the next session.
  const ImportSettings remembered = load_import_settings();
  EXPECT_EQ(remembered.targets_file, example_data_path("swirl/SwirlSample.txt"));
  EXPECT_EQ(remembered.x_sample, "wild type");
  EXPECT_EQ(remembered.output_file, output);
  EXPECT_EQ(remembered.normalisation, Normalisation::none);
  // It has no answers prepared, as the dialogs below are never asked to pick a file.
  FakeFilePicker unused;
  {
    // Generic column names typed into the hidden group are kept as well.
    ImportDialog first(unused, nullptr);
    first.show();
    auto* show_columns = child<QPushButton>(&first, "show_columns");
    EXPECT_FALSE(child<QWidget>(&first, "columns_group")->isVisible());
    show_columns->click();
    EXPECT_TRUE(child<QWidget>(&first, "columns_group")->isVisible());
    auto* red = child<QLineEdit>(&first, "column_0");
    EXPECT_EQ(red->text(), "R");
    red->setText("Cy5 fg");
    // Changing the text from code does not send editingFinished, so it is emitted as if the user
    // had left the field.
    emit red->editingFinished();
    // No import is run in this dialog, so its settings are stored explicitly.
    save_import_settings(first.logic().settings());
  }
  EXPECT_EQ(load_import_settings().columns.red, "Cy5 fg");
  // A new dialog starts from the stored choices, and these are complete enough to enable Import
  // with nothing picked.
  ImportDialog again(unused, nullptr);
  EXPECT_EQ(child<QComboBox>(&again, "x_sample")->currentText(), "wild type");
  EXPECT_EQ(child<QComboBox>(&again, "normalisation")->currentText(), "none");
  EXPECT_TRUE(child<QPushButton>(&again, "import")->isEnabled());
  forget_import_settings();
}

TEST(ImportDialog, AFailedImportShowsWhyAndOffersNoFile) {
  forget_import_settings();
  TempDir dir;
  // The table itself is readable but names a slide that does not exist, so the import starts and
  // then fails on the slide.
  write_file(dir.file("t.txt"), "FileName\tCy3\tCy5\nmissing.gpr\tA\tB\n");
  FakeFilePicker picker;
  picker.open_answers = {dir.file("t.txt")};
  ImportDialog dialog(picker, nullptr);
  dialog.show();
  child<QPushButton>(&dialog, "pick_targets")->click();
  bool finished = false;
  // Starts as true, so the check below passes only if the signal really reported a failure.
  bool succeeded = true;
  QObject::connect(&dialog, &ImportDialog::import_finished, [&](bool ok) {
    finished = true;
    succeeded = ok;
  });
  child<QPushButton>(&dialog, "import")->click();
  ASSERT_TRUE(wait_until([&] { return finished; }));
  EXPECT_FALSE(succeeded);
  EXPECT_TRUE(dialog.imported_file().empty());
  EXPECT_TRUE(child<QPlainTextEdit>(&dialog, "import_log")
                  ->toPlainText()
                  .contains("Error: missing.gpr: cannot open"));
  EXPECT_EQ(child<QLabel>(&dialog, "import_status")->text(),
            "The import failed; the log says why.");
  // A failed import leaves the dialog usable for another try.
  EXPECT_TRUE(child<QPushButton>(&dialog, "import")->isEnabled());
  forget_import_settings();
}

TEST(ImportDialog, AbortEscapeAndClosingStopAnImportWhichWritesNoFile) {
  forget_import_settings();
  TempDir dir;
  const std::string output = dir.file("swirl.txt");
  // Existing content shows more than a missing file would: a stopped import must neither overwrite
  // nor empty an earlier result.
  write_file(output, "previous\n");
  enum class Stop { kAbortButton, kEscape, kClose };
  for (const Stop stop : {Stop::kAbortButton, Stop::kEscape, Stop::kClose}) {
    SCOPED_TRACE(static_cast<int>(stop));
    FakeFilePicker picker;
    picker.open_answers = {example_data_path("swirl/SwirlSample.txt")};
    picker.save_answers = {output};
    // The worker waits at its first log line until released, so each stop request arrives while
    // the import is certainly still running, however fast the machine is.
    HeldImportDialog dialog(picker, nullptr);
    dialog.show();
    child<QPushButton>(&dialog, "pick_targets")->click();
    choose(child<QComboBox>(&dialog, "x_sample"), "wild type");
    child<QPushButton>(&dialog, "pick_output")->click();
    bool finished = false;
    bool succeeded = true;
    QObject::connect(&dialog, &ImportDialog::import_finished, [&](bool ok) {
      finished = true;
      succeeded = ok;
    });
    auto* abort = child<QPushButton>(&dialog, "abort");
    auto* close = child<QPushButton>(&dialog, "close");
    EXPECT_FALSE(abort->isVisible());

    // Stopped while it reads the targets table, the import ends before its first slide.
    child<QPushButton>(&dialog, "import")->click();
    EXPECT_TRUE(abort->isVisible() && abort->isEnabled());
    EXPECT_FALSE(close->isVisible());
    // The ampersand marks the keyboard shortcut in a Qt label and is not part of the visible word.
    EXPECT_EQ(abort->text().remove('&'), "Abort");
    switch (stop) {
      case Stop::kAbortButton:
        abort->click();
        break;
      case Stop::kEscape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
      case Stop::kClose:
        // The dialog refuses to close at once, because the worker is still using it. The request
        // is remembered and carried out when the import ends.
        EXPECT_FALSE(dialog.close());
        break;
    }
    // All three ways must lead to the same state: the stop is recorded, and the button is disabled
    // so that it cannot be asked for twice.
    EXPECT_TRUE(dialog.stop_requested());
    EXPECT_FALSE(abort->isEnabled());
    // Must come after the stop request and before the wait. Released earlier, the worker could go
    // on to the slides; not released, it would never finish.
    dialog.release();
    ASSERT_TRUE(wait_until([&] { return finished; }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(dialog.imported_file().empty());
    EXPECT_EQ(read_file(output), "previous\n");
    const QString log = child<QPlainTextEdit>(&dialog, "import_log")->toPlainText();
    // A slide that was read would leave a line with its number of spots, so the word's absence
    // shows that none was reached. An abort is not logged as an error either.
    EXPECT_FALSE(log.contains("spot")) << log.toStdString();
    EXPECT_FALSE(log.contains("Error")) << log.toStdString();
    QCoreApplication::processEvents();  // texts queued before the end do not hide it
    EXPECT_EQ(child<QLabel>(&dialog, "import_status")->text(),
              "Import aborted; no data file was written.");
    // Closing during the import closes the dialog once the import has stopped; else it stays.
    EXPECT_EQ(dialog.isVisible(), stop != Stop::kClose);
    EXPECT_EQ(close->isVisible(), stop != Stop::kClose);
    EXPECT_FALSE(abort->isVisible());
    // Holds for the closed dialog as well, since the end of the import resets the buttons
    // whichever way it was stopped.
    EXPECT_TRUE(child<QPushButton>(&dialog, "import")->isEnabled());
  }
  forget_import_settings();
}

}  // namespace
