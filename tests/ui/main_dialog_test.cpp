#include "ui/main_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <thread>

#include "support/overflowing_fit.h"
#include "support/test_files.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

class MainDialogTest : public ::testing::Test {
 protected:
  MainDialogTest() : dialog("/nonexistent/orlo-duk-manual.html", &picker) { dialog.show(); }

  QPushButton* button(const char* name) { return child<QPushButton>(&dialog, name); }
  QPlainTextEdit* box(const char* name) { return child<QPlainTextEdit>(&dialog, name); }
  QCheckBox* check(const char* name) { return child<QCheckBox>(&dialog, name); }
  QProgressBar* progress() { return child<QProgressBar>(&dialog, "progress"); }

  // Picks `path` through "Find File...".
  void pick_data(const std::string& path) {
    picker.open_answers.push_back(path);
    button("find_file")->click();
  }
  bool wait_for_run_end() {
    return wait_until([this] { return !dialog.run_active(); });
  }

  FakeFilePicker picker;
  MainDialog dialog;
};

struct ControlCase {
  const char* name;
  const char* text;
  bool enabled;
  bool shown;
};

TEST_F(MainDialogTest, OpensWithEveryControlInItsStartingState) {
  EXPECT_EQ(dialog.windowTitle(), "ORLO and DUK");
  const ControlCase buttons[] = {
      {"execute", "Execute", false, true},      {"find_file", "Find File...", true, true},
      {"save_model", "Save As...", true, true}, {"save_output", "Save As...", true, true},
      {"import", "Import...", true, true},      {"options", "Options...", true, true},
      {"documentation", "Documentation", true, true},
      {"about", "About ORLO/DUK", true, true},  {"exit", "Exit", true, true},
      {"abort", "Abort", true, false},
  };
  for (const ControlCase& c : buttons) {
    SCOPED_TRACE(c.name);
    QPushButton* shown = button(c.name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), c.text);
    EXPECT_EQ(shown->isEnabled(), c.enabled);
    EXPECT_EQ(shown->isVisible(), c.shown);
  }
  EXPECT_TRUE(button("find_file")->isDefault());
  for (const char* name : {"run_orlo", "run_duk"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(check(name)->isChecked());
  }
  EXPECT_EQ(check("run_orlo")->text(), "Run ORLO");
  EXPECT_EQ(check("run_duk")->text(), "Run DUK");
  for (const char* name : {"data_file_box", "model_file_box", "output_file_box", "status_box"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(box(name)->isReadOnly());
    EXPECT_TRUE(box(name)->isVisible());
    EXPECT_EQ(box(name)->toPlainText(), "");
  }
  EXPECT_FALSE(box("verbose_box")->isVisible());
  EXPECT_EQ(box("verbose_box")->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(progress()->minimum(), 0);
  EXPECT_EQ(progress()->maximum(), 250);
  EXPECT_EQ(progress()->value(), 0);
  EXPECT_FALSE(dialog.stop_requested());

  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"Select ORLO Input File", "Step #1-", "Set Model File", "Step #2-",
                           "Set DUK Output File Name:", "Step #3-"}) {
    EXPECT_EQ(labels.count(text), 1) << text;
  }
  EXPECT_EQ(labels.count("File Name:"), 3);
  // A fixed window: Qt may not offer to resize or maximise it.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainDialogTest, TabOrderFollowsTheControlTable) {
  const QStringList expected = {
      "execute",         "find_file",     "data_file_box", "model_file_box",
      "output_file_box", "status_box",    "save_model",    "save_output",
      "import",          "options",       "documentation", "about",
      "exit",            "abort",         "run_orlo",      "run_duk",
      "verbose_box"};
  QStringList order;
  QWidget* widget = button("execute");
  do {
    if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
      order << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  } while (widget != button("execute"));
  EXPECT_EQ(order, expected);
}

struct NamingCase {
  const char* picked;
  const char* model;
  const char* output;
};

TEST_F(MainDialogTest, FindFileFillsTheNameBoxesByTheNamingRules) {
  const NamingCase cases[] = {
      {"/data/run1.txt", "/data/run1.mod", "/data/run1.sig"},
      {"/data/x.mod", "/data/x.modfile2", "/data/x.sig"},
      {"/data/X.MOD", "/data/X.mod", "/data/X.sig"},
      {"", "", ""},  // cancelled: all three empty
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.picked);
    pick_data(c.picked);
    EXPECT_EQ(box("data_file_box")->toPlainText(), c.picked);
    EXPECT_EQ(box("model_file_box")->toPlainText(), c.model);
    EXPECT_EQ(box("output_file_box")->toPlainText(), c.output);
    EXPECT_EQ(button("execute")->isEnabled(), std::string(c.picked) != "");
  }
  EXPECT_EQ(dialog.settings().data_base_name, "");
}

TEST_F(MainDialogTest, SaveAsPickersStartFromTheShownNameAndKeepItOnCancel) {
  pick_data("/data/run1.txt");
  picker.save_answers = {"/out/out.txt", ""};
  button("save_model")->click();
  button("save_output")->click();
  EXPECT_EQ(picker.save_initial_names,
            (std::vector<std::string>{"/data/run1.mod", "/data/run1.sig"}));
  EXPECT_EQ(box("model_file_box")->toPlainText(), "/out/out.mod");
  EXPECT_EQ(box("output_file_box")->toPlainText(), "/data/run1.sig");
  EXPECT_EQ(dialog.settings().model_file, "/out/out.mod");
}

TEST_F(MainDialogTest, RunDukBoxHidesAndShowsTheFiveStep3Controls) {
  pick_data("/data/run1.txt");
  QWidget* step3[] = {
      button("save_output"), box("output_file_box"), child<QLabel>(&dialog, "step3_label"),
      child<QLabel>(&dialog, "set_output_label"), child<QLabel>(&dialog, "output_file_label")};
  const QSize window_size = dialog.size();

  QTest::mouseClick(check("run_duk"), Qt::LeftButton);
  EXPECT_FALSE(dialog.settings().run_duk);
  for (QWidget* control : step3)
    EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
  EXPECT_TRUE(button("save_model")->isVisible());
  EXPECT_TRUE(button("execute")->isEnabled());  // the output name still counts
  EXPECT_EQ(dialog.size(), window_size);

  QTest::mouseClick(check("run_duk"), Qt::LeftButton);
  EXPECT_TRUE(dialog.settings().run_duk);
  for (QWidget* control : step3)
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  EXPECT_EQ(box("output_file_box")->toPlainText(), "/data/run1.sig");

  QTest::mouseClick(check("run_orlo"), Qt::LeftButton);
  EXPECT_FALSE(dialog.settings().run_orlo);
  EXPECT_TRUE(button("save_model")->isVisible());
}

TEST_F(MainDialogTest, ReportsInTheBoxesFromTheWorkerAndTheWindowThread) {
  dialog.set_status("Beginning ORLO...\r\n");
  EXPECT_EQ(dialog.status_text(), "Status:\r\nBeginning ORLO...\r\n");
  EXPECT_EQ(box("status_box")->toPlainText(), "Status:\nBeginning ORLO...\n");

  bool worker_done = false;
  std::thread worker([this, &worker_done] {
    dialog.append_verbose("DUK- Bad input file");
    dialog.append_verbose("DUK- Bad model file");
    dialog.step_progress();
    dialog.step_progress();
    dialog.set_status_bare("Execution Complete.");
    // Each hand-over has taken effect by the time it returns.
    worker_done = dialog.status_text() == "Execution Complete.";
  });
  ASSERT_TRUE(wait_until([&worker_done] { return worker_done; }));
  worker.join();
  EXPECT_EQ(dialog.verbose_log(), "DUK- Bad input fileDUK- Bad model file");
  EXPECT_EQ(box("verbose_box")->toPlainText(), "DUK- Bad input fileDUK- Bad model file");
  EXPECT_FALSE(box("verbose_box")->isVisible());  // only ORLO shows it
  EXPECT_EQ(progress()->value(), 2);
  EXPECT_EQ(box("status_box")->toPlainText(), "Execution Complete.");

  dialog.report_failure("Input file is NULL");
  EXPECT_TRUE(dialog.stop_requested());
  dialog.show_verbose();
  dialog.reset_progress();
  EXPECT_TRUE(box("verbose_box")->isVisible());
  EXPECT_EQ(dialog.verbose_log(), "DUK- Bad input fileDUK- Bad model fileInput file is NULL");
  EXPECT_EQ(progress()->value(), 0);
}

TEST_F(MainDialogTest, RunWithNoEngineTickedEndsAtOnceWithExecutionComplete) {
  pick_data("/data/run1.txt");
  check("run_orlo")->click();
  check("run_duk")->click();
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
  EXPECT_EQ(progress()->value(), 0);
  EXPECT_EQ(dialog.verbose_log(), "");
  EXPECT_TRUE(button("execute")->isEnabled());
}

TEST_F(MainDialogTest, FullRunDrivenByClicks) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  ASSERT_EQ(box("model_file_box")->toPlainText().toStdString(), files.model);
  ASSERT_EQ(box("output_file_box")->toPlainText().toStdString(), files.output);

  // Looked at inside the first report of the run, while the worker waits for the window.
  bool looked = false;
  bool abort_in_exit_place = false;
  bool settings_locked = false;
  bool close_refused = false;
  QObject::connect(box("verbose_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    if (looked) return;
    looked = true;
    abort_in_exit_place = button("abort")->isVisible() && button("abort")->isEnabled() &&
                          !button("exit")->isVisible() && !button("exit")->isEnabled();
    settings_locked = !button("execute")->isEnabled() && !button("options")->isEnabled() &&
                      !button("find_file")->isEnabled() && !button("save_model")->isEnabled() &&
                      !button("save_output")->isEnabled() && !button("about")->isEnabled() &&
                      !check("run_orlo")->isEnabled() && !check("run_duk")->isEnabled() &&
                      button("documentation")->isEnabled();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    close_refused = !dialog.close() && dialog.isVisible();
  });

  button("execute")->click();
  EXPECT_TRUE(dialog.run_active());
  EXPECT_FALSE(button("execute")->isEnabled());
  ASSERT_TRUE(wait_for_run_end());

  EXPECT_TRUE(looked);
  EXPECT_TRUE(abort_in_exit_place);
  EXPECT_TRUE(settings_locked);
  EXPECT_TRUE(close_refused);
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
  EXPECT_EQ(box("status_box")->toPlainText(), "Execution Complete.");
  EXPECT_EQ(progress()->value(), 0);
  EXPECT_TRUE(button("exit")->isVisible() && button("exit")->isEnabled());
  EXPECT_FALSE(button("abort")->isVisible());
  EXPECT_TRUE(button("execute")->isEnabled());
  EXPECT_TRUE(dialog.isVisible());

  if (engines_not_built(dialog.verbose_log())) GTEST_SKIP() << kEnginesNotBuiltSkip;
  EXPECT_NE(dialog.verbose_log().find("Found 60 genes\r\n"), std::string::npos)
      << dialog.verbose_log();
  EXPECT_NE(dialog.verbose_log().find("Optimization completed in "), std::string::npos)
      << dialog.verbose_log();
  EXPECT_TRUE(box("verbose_box")->isVisible());
  EXPECT_FALSE(read_file(files.model).empty());
  const std::string output = read_file(files.output);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 61);  // the header and 60 genes
  EXPECT_NE(output.find("g059 n059"), std::string::npos);
}

TEST_F(MainDialogTest, AbortDuringOrloEndsItEarly) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);

  // Abort at ORLO's first iteration; it always runs more than one, so it notices the flag at
  // the top of the next.
  bool terminating_shown = false;
  bool aborted = false;
  QObject::connect(progress(), &QProgressBar::valueChanged, &dialog, [&](int value) {
    if (value != 1 || aborted) return;
    aborted = true;
    QTest::mouseClick(button("abort"), Qt::LeftButton);
    terminating_shown = dialog.status_text() == "Status:\r\nTerminating Program...";
  });
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");

  if (engines_not_built(dialog.verbose_log())) GTEST_SKIP() << kEnginesNotBuiltSkip;
  EXPECT_TRUE(terminating_shown);
  EXPECT_TRUE(dialog.stop_requested());
  EXPECT_NE(dialog.verbose_log().find("Early Termination of ORLO\r\n"), std::string::npos)
      << dialog.verbose_log();
  EXPECT_EQ(read_file(files.model), "");

  // The next Execute clears the flag and both engines run normally.
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_FALSE(dialog.stop_requested());
  EXPECT_FALSE(read_file(files.model).empty());
}

TEST_F(MainDialogTest, NumericDeadEndIsReportedInTheVerboseBoxAndTheWindowStaysOpen) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_file(files.data, kOverflowingData);
  write_file(files.model, kOverflowingModel);
  pick_data(files.data);
  check("run_orlo")->click();  // DUK alone, on the model above
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());

  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
  EXPECT_TRUE(dialog.isVisible());
  if (engines_not_built(dialog.verbose_log())) GTEST_SKIP() << kEnginesNotBuiltSkip;
  EXPECT_NE(dialog.verbose_log().find("Error: Determinant of correlation matrix is not positive"
                                      "\r\n"),
            std::string::npos)
      << dialog.verbose_log();
  EXPECT_TRUE(dialog.stop_requested());
  EXPECT_TRUE(button("execute")->isEnabled());
}

TEST_F(MainDialogTest, AboutButtonAndMenuEntryOpenTheAboutBox) {
  auto* entry = dialog.findChild<QAction*>("about_menu_entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "&About orlo_duk...");
  EXPECT_TRUE(dialog.actions().contains(entry));

  int opened = 0;
  const auto close_about = [&opened](QWidget* modal) {
    if (qobject_cast<AboutBox*>(modal) != nullptr) ++opened;
    EXPECT_EQ(modal->windowTitle(), "About ORLO and DUK");
    QTest::mouseClick(child<QPushButton>(modal, "ok"), Qt::LeftButton);
  };
  when_modal_opens(close_about);
  button("about")->click();
  when_modal_opens(close_about);
  entry->trigger();
  EXPECT_EQ(opened, 2);
}

TEST_F(MainDialogTest, AboutEntryOpensDuringARunWhileTheRunGoesOn) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  auto* entry = dialog.findChild<QAction*>("about_menu_entry");
  ASSERT_NE(entry, nullptr);

  bool about_button_disabled = false;
  bool run_ended_behind_the_box = false;
  bool opened = false;
  QObject::connect(box("verbose_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    if (opened) return;
    opened = true;
    about_button_disabled = !button("about")->isEnabled();
    // Once this report has returned to the worker, as a user's choice would come.
    QTimer::singleShot(0, &dialog, [&] {
      when_modal_opens([&](QWidget* modal) {
        run_ended_behind_the_box = wait_until([this] { return !dialog.run_active(); });
        QTest::mouseClick(child<QPushButton>(modal, "ok"), Qt::LeftButton);
      });
      entry->trigger();
    });
  });
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(about_button_disabled);
  EXPECT_TRUE(run_ended_behind_the_box);
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
}

TEST_F(MainDialogTest, OptionsButtonOpensTheOptionsDialogModally) {
  bool seen = false;
  when_modal_opens([&seen](QWidget* modal) {
    seen = qobject_cast<OptionsDialog*>(modal) != nullptr &&
           modal->windowTitle() == "ORLO and DUK Options";
    child<QCheckBox>(modal, "write_evolution")->click();
    QTest::mouseClick(child<QPushButton>(modal, "ok"), Qt::LeftButton);
  });
  button("options")->click();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(dialog.settings().write_evolution);
}

TEST(MainDialogDocumentation, OpensTheAddressAtEachPress) {
  const char* const addresses[] = {"/opt/orlo-duk/orlo-duk-manual.html",
                                   "https://example.org/orlo-duk/manual.html"};
  const char* const expected[] = {"file:///opt/orlo-duk/orlo-duk-manual.html",
                                  "https://example.org/orlo-duk/manual.html"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(addresses[k]);
    FakeFilePicker picker;
    MainDialog dialog(addresses[k], &picker);
    UrlRecorder recorder(QUrl(expected[k]).scheme());
    auto* documentation = child<QPushButton>(&dialog, "documentation");
    documentation->click();
    documentation->click();
    ASSERT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(recorder.opened[0].toString(), expected[k]);
    EXPECT_EQ(recorder.opened[1].toString(), expected[k]);
  }
}
