/*
 * Drives the main window as a user would, by clicks, keys and picker answers, and reads back its
 * boxes, status text, log and stop flag. Execute starts a worker that reports to the window while
 * it runs the ticked engines, ORLO before DUK, so a test looks at the results only once
 * run_active() has turned false. To act in the middle of a run, a test hooks a signal of the
 * status box or the progress bar, which fires inside a report while the worker waits for the
 * window. Fakes answer the pickers and the questions, and real runs write to a temporary folder.
 */
#include "ui/main_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <thread>

#include "run/file_naming.h"
#include "support/overflowing_fit.h"
#include "support/test_files.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

class MainDialogTest : public ::testing::Test {
 protected:
  MainDialogTest() : dialog("/nonexistent/orlo-duk-manual.html", &picker) {
    dialog.set_user_messages(&messages);
    // The window has to be shown, because isVisible() is false for every control of a hidden
    // window.
    dialog.show();
  }

  QPushButton* button(const char* name) { return child<QPushButton>(&dialog, name); }
  QPlainTextEdit* box(const char* name) { return child<QPlainTextEdit>(&dialog, name); }
  QCheckBox* check(const char* name) { return child<QCheckBox>(&dialog, name); }
  QProgressBar* progress() { return child<QProgressBar>(&dialog, "progress"); }

  // Picks `path` through "Find File...".
  void pick_data(const std::string& path) {
    picker.open_answers.push_back(path);
    button("find_file")->click();
  }
  // The click on Execute returns with the run still going, so a test must wait here before it
  // reads the results. The window thread has to go on handling events meanwhile, since the worker
  // waits for it at each report.
  bool wait_for_run_end() {
    return wait_until([this] { return !dialog.run_active(); });
  }

  // The picker and the messages are declared ahead of the window so that they outlive it; it works
  // with their addresses.
  FakeFilePicker picker;
  FakeUserMessages messages;
  MainDialog dialog;
};

// Being enabled and being shown are separate columns because a button can be one without the
// other: Abort starts enabled but hidden, Execute shown but disabled.
struct ControlCase {
  const char* name;
  const char* text;
  char mnemonic;  // the letter that Alt presses it with
  bool enabled;
  bool shown;
};

TEST_F(MainDialogTest, OpensWithEveryControlInItsStartingState) {
  EXPECT_EQ(dialog.windowTitle(), "ORLO and DUK");
  const ControlCase buttons[] = {
      {"execute", "Execute", 'E', false, true},
      {"find_file", "Find File...", 'F', true, true},
      {"save_model", "Save As...", 'S', true, true},
      {"save_output", "Save As...", 'V', true, true},
      {"import", "Import...", 'I', true, true},
      {"options", "Options...", 'O', true, true},
      {"documentation", "Documentation", 'D', true, true},
      {"about", "About ORLO/DUK", 'B', true, true},
      {"results", "Results...", 'T', true, true},
      {"exit", "Exit", 'X', true, true},
      {"abort", "Abort", 'A', true, false},
      {"save_log", "Save Log...", 'L', false, true},
  };
  for (const ControlCase& c : buttons) {
    SCOPED_TRACE(c.name);
    QPushButton* shown = button(c.name);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QString(shown->text()).remove('&'), c.text);
    // Qt makes this shortcut from the letter after the & in the text, so the check pins where the
    // & stands. Both "Save As..." buttons need a letter of their own: S for the model, V for the
    // output.
    EXPECT_EQ(shown->shortcut(), QKeySequence(QString("Alt+") + c.mnemonic));
    EXPECT_EQ(shown->isEnabled(), c.enabled);
    EXPECT_EQ(shown->isVisible(), c.shown);
  }
  EXPECT_EQ(child<QToolButton>(&dialog, "recent_files")->text().remove('&'), "Recent");
  // Alt with one letter presses one control: a letter used twice would only move the focus.
  QList<QKeySequence> mnemonics;
  for (const QAbstractButton* control : dialog.findChildren<QAbstractButton*>()) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(control->text());
    // A control without an & in its text has no letter that could clash.
    if (mnemonic.isEmpty()) continue;
    EXPECT_FALSE(mnemonics.contains(mnemonic))
        << control->objectName().toStdString() << " " << mnemonic.toString().toStdString();
    mnemonics << mnemonic;
  }
  // The twelve buttons of the table, the Recent button and the two check boxes: 12 + 1 + 2 = 15.
  // Adding a control with a letter changes this number.
  EXPECT_EQ(mnemonics.size(), 15);
  EXPECT_TRUE(button("find_file")->isDefault());
  for (const char* name : {"run_orlo", "run_duk"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(check(name)->isChecked());
  }
  EXPECT_EQ(check("run_orlo")->text().remove('&'), "Run ORLO");
  EXPECT_EQ(check("run_duk")->text().remove('&'), "Run DUK");
  for (const char* name : {"data_file_box", "model_file_box", "output_file_box", "status_box"}) {
    SCOPED_TRACE(name);
    // The three name boxes take a typed or pasted path.
    EXPECT_EQ(box(name)->isReadOnly(), std::string(name) == "status_box");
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
  // One caption for each of the three name boxes, which is why this text is counted apart from
  // those that occur once.
  EXPECT_EQ(labels.count("File Name:"), 3);
}

TEST_F(MainDialogTest, WindowResizesAndTheLogTakesTheGainedHeight) {
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Lets pending events run, so that the layout has settled before the heights are measured; the
  // same is needed after the resize.
  QTest::qWait(1);
  const QSize opened = dialog.size();
  const int log_height = box("verbose_box")->height();
  const int status_height = box("status_box")->height();
  dialog.resize(opened + QSize(200, 300));
  QTest::qWait(1);
  // All 300 pixels must go to the log. The log box is still hidden here, so it has to keep its
  // place in the layout even then for its height to follow the window.
  EXPECT_EQ(box("verbose_box")->height(), log_height + 300);
  EXPECT_EQ(box("status_box")->height(), status_height);
  EXPECT_GT(box("data_file_box")->width(), 0);
  // It can also be made smaller than it opens, down to a log of two lines.
  EXPECT_LT(dialog.minimumSizeHint().height(), opened.height());
}

TEST_F(MainDialogTest, TabOrderFollowsTheLayout) {
  const QStringList expected = {
      "documentation", "about",           "results",       "run_orlo",    "run_duk",
      "find_file",     "recent_files",    "data_file_box", "save_model",  "model_file_box",
      "save_output",   "output_file_box", "import",        "options",     "execute",
      "exit",          "abort",           "save_log",      "verbose_box", "status_box"};
  QStringList order;
  QWidget* widget = button("documentation");
  // The focus chain is a ring through all widgets of the window, labels and inner parts included.
  // Only the expected names are kept, each at its first visit, and the walk ends when it is back
  // at the start. The test stands at the bottom because start and end are the same widget.
  do {
    if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
      order << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  } while (widget != button("documentation"));
  EXPECT_EQ(order, expected);
}

struct NamingCase {
  const char* picked;
  const char* model;
  const char* output;
};

TEST_F(MainDialogTest, FindFileFillsTheNameBoxesByTheNamingRules) {
  // A data file already called x.mod would clash with its own model name, so the model gets
  // .modfile2 instead. X.MOD differs from X.mod in case, which makes them two files, and the usual
  // ending is kept.
  const NamingCase cases[] = {
      {"/data/run1.txt", "/data/run1.mod", "/data/run1.sig"},
      {"/data/x.mod", "/data/x.modfile2", "/data/x.sig"},
      {"/data/X.MOD", "/data/X.mod", "/data/X.sig"},
      {"", "", ""},  // cancelled: all three empty
  };
  // All rows use the same window, so the cancelled pick comes upon filled boxes and has to empty
  // them, and Execute must be disabled again.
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
  // The first answer goes to the model and the empty second one cancels the output picker. The
  // picked out.txt becomes out.mod, while the output name stays as it was.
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
  // Taken before anything is hidden: the controls of step 3 must leave their room empty, so that
  // the window neither shrinks nor jumps.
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
  // Hiding the box must not lose its text, or ticking DUK again would leave no output name.
  EXPECT_EQ(box("output_file_box")->toPlainText(), "/data/run1.sig");

  // Unlike DUK, unticking ORLO hides nothing: DUK on its own still reads the model file, so its
  // name must stay within reach.
  QTest::mouseClick(check("run_orlo"), Qt::LeftButton);
  EXPECT_FALSE(dialog.settings().run_orlo);
  EXPECT_TRUE(button("save_model")->isVisible());
}

TEST_F(MainDialogTest, ReportsInTheBoxesFromTheWorkerAndTheWindowThread) {
  dialog.set_status("Beginning ORLO...\r\n");
  // set_status puts a line "Status:" in front of the message, while set_status_bare, used further
  // down, shows the message alone. The stored text keeps \r\n, and the box shows the same lines
  // with \n.
  EXPECT_EQ(dialog.status_text(), "Status:\r\nBeginning ORLO...\r\n");
  EXPECT_EQ(box("status_box")->toPlainText(), "Status:\nBeginning ORLO...\n");

  bool worker_done = false;
  // These calls come from another thread, as they do in a run. Each one is carried out by the
  // window thread and returns only after that.
  std::thread worker([this, &worker_done] {
    dialog.append_verbose("DUK- Bad input file");
    dialog.append_verbose("DUK- Bad model file");
    dialog.step_progress();
    dialog.step_progress();
    dialog.set_status_bare("Execution Complete.");
    // Each hand-over has taken effect by the time it returns.
    worker_done = dialog.status_text() == "Execution Complete.";
  });
  // The wait must come before join(). The worker is held up until the window thread handles its
  // calls, so joining first would leave both threads waiting for each other.
  ASSERT_TRUE(wait_until([&worker_done] { return worker_done; }));
  worker.join();
  // Each message on a line of its own, although neither ends its line.
  EXPECT_EQ(dialog.verbose_log(), "DUK- Bad input file\r\nDUK- Bad model file\r\n");
  // The log ends with a line end but the box does not, so no empty line shows at its bottom.
  EXPECT_EQ(box("verbose_box")->toPlainText(), "DUK- Bad input file\nDUK- Bad model file");
  EXPECT_FALSE(box("verbose_box")->isVisible());  // only ORLO shows it
  EXPECT_EQ(progress()->value(), 2);
  EXPECT_EQ(box("status_box")->toPlainText(), "Execution Complete.");

  // Reporting a failure does two things: it adds the message to the log as a line of its own and
  // raises the stop flag that an Abort raises.
  dialog.report_failure("Input file is NULL");
  EXPECT_TRUE(dialog.stop_requested());
  dialog.show_verbose();
  dialog.reset_progress();
  EXPECT_TRUE(box("verbose_box")->isVisible());
  EXPECT_EQ(dialog.verbose_log(),
            "DUK- Bad input file\r\nDUK- Bad model file\r\nInput file is NULL\r\n");
  EXPECT_EQ(progress()->value(), 0);
}

TEST_F(MainDialogTest, RunWithNoEngineTickedEndsAtOnceWithExecutionComplete) {
  pick_data("/data/run1.txt");
  // With both engines unticked no data is read, so it does not matter that /data/run1.txt does not
  // exist.
  check("run_orlo")->click();
  check("run_duk")->click();
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
  EXPECT_EQ(progress()->value(), 0);
  // The run's header alone, and the log shown at the run's end.
  EXPECT_EQ(dialog.verbose_log().rfind("=== Run of ", 0), 0u) << dialog.verbose_log();
  EXPECT_TRUE(dialog.verbose_log().ends_with(", data file /data/run1.txt ===\r\n"))
      << dialog.verbose_log();
  EXPECT_TRUE(box("verbose_box")->isVisible());
  EXPECT_TRUE(button("execute")->isEnabled());
}

TEST_F(MainDialogTest, FullRunDrivenByClicks) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  // The names the window derives must be those in files. Otherwise the checks after the run would
  // read files that the run never wrote.
  ASSERT_EQ(box("model_file_box")->toPlainText().toStdString(), files.model);
  ASSERT_EQ(box("output_file_box")->toPlainText().toStdString(), files.output);

  // Looked at inside the first report of the run, while the worker waits for the window.
  bool looked = false;
  bool abort_in_exit_place = false;
  bool settings_locked = false;
  bool close_refused = false;
  QObject::connect(box("status_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    // The signal fires again for every later status text, but only the first report is looked at.
    // The findings go into flags that are checked after the run, so a handler that never ran is
    // noticed too.
    if (looked) return;
    looked = true;
    abort_in_exit_place = button("abort")->isVisible() && button("abort")->isEnabled() &&
                          !button("exit")->isVisible() && !button("exit")->isEnabled();
    settings_locked = !button("execute")->isEnabled() && !button("options")->isEnabled() &&
                      !button("find_file")->isEnabled() && !button("save_model")->isEnabled() &&
                      !button("save_output")->isEnabled() && !button("about")->isEnabled() &&
                      !check("run_orlo")->isEnabled() && !check("run_duk")->isEnabled() &&
                      button("documentation")->isEnabled();
    // Closing asks whether to abort; the answer No keeps the run going.
    close_refused = !dialog.close() && dialog.isVisible() && messages.questions.size() == 1;
  });

  button("execute")->click();
  // The click only starts the run, so the window must already count as running, with Execute
  // disabled, when it returns.
  EXPECT_TRUE(dialog.run_active());
  EXPECT_FALSE(button("execute")->isEnabled());
  ASSERT_TRUE(wait_for_run_end());

  EXPECT_TRUE(looked);
  EXPECT_TRUE(abort_in_exit_place);
  EXPECT_TRUE(settings_locked);
  EXPECT_TRUE(close_refused);
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
  EXPECT_EQ(box("status_box")->toPlainText(), "Execution Complete.");
  // The bar does not stay full after a run: it is back at 0, ready for the next one.
  EXPECT_EQ(progress()->value(), 0);
  EXPECT_TRUE(button("exit")->isVisible() && button("exit")->isEnabled());
  EXPECT_FALSE(button("abort")->isVisible());
  EXPECT_TRUE(button("execute")->isEnabled());
  EXPECT_TRUE(dialog.isVisible());

  EXPECT_NE(dialog.verbose_log().find("Found 60 genes\r\n"), std::string::npos)
      << dialog.verbose_log();
  EXPECT_NE(dialog.verbose_log().find("Optimization completed in "), std::string::npos)
      << dialog.verbose_log();
  EXPECT_TRUE(box("verbose_box")->isVisible());
  EXPECT_FALSE(read_file(files.model).empty());
  // One line for each gene after the header, and the last gene is g059 because the numbering
  // starts at 0.
  const std::string output = read_file(files.output);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 61);  // the header and 60 genes
  EXPECT_NE(output.find("g059 n059"), std::string::npos);
  // As on the command line: the results table beside the output, and the log ends with the
  // count of genes at the reported false discovery rate.
  const std::string table = read_file(base_name_of(files.output) + ".tsv");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 61);
  EXPECT_TRUE(table.starts_with("ID\tName\tline\t")) << table.substr(0, 80);
  EXPECT_TRUE(
      dialog.verbose_log().ends_with(" genes at adj.P.Val <= 0.05 (p-values: moderated)\r\n"))
      << dialog.verbose_log();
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
    // A value of 0 is a reset and not an iteration. The flag keeps later changes of the bar from
    // pressing Abort a second time.
    if (value == 0 || aborted) return;
    aborted = true;
    QTest::mouseClick(button("abort"), Qt::LeftButton);
    // The click is handled before it returns, so the status text can be read at once, still inside
    // ORLO's report.
    terminating_shown = dialog.status_text() == "Status:\r\nTerminating Program...";
  });
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_EQ(dialog.status_text(), "Execution aborted.");

  EXPECT_TRUE(terminating_shown);
  EXPECT_TRUE(dialog.stop_requested());
  EXPECT_NE(dialog.verbose_log().find("Early Termination of ORLO\r\n"), std::string::npos)
      << dialog.verbose_log();
  // The aborted run left no model behind, so the one found after the second Execute must come from
  // that second run.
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
  // With ORLO unticked nothing in the run writes a model, so this file has to be in place, under
  // the name the window derives, before Execute.
  write_file(files.model, kOverflowingModel);
  pick_data(files.data);
  check("run_orlo")->click();  // DUK alone, on the model above
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());

  // The status box puts "Execution failed: " in front of the message, while the log has the
  // message alone on its line.
  EXPECT_EQ(dialog.status_text(),
            "Execution failed: Error: Determinant of correlation matrix is not positive");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.verbose_log().find("Error: Determinant of correlation matrix is not positive"
                                      "\r\n"),
            std::string::npos)
      << dialog.verbose_log();
  // A failure raises the same flag as an Abort. It is the status text that tells the two apart:
  // "Execution failed: ..." here, "Execution aborted." there.
  EXPECT_TRUE(dialog.stop_requested());
  EXPECT_TRUE(button("execute")->isEnabled());
}

TEST_F(MainDialogTest, AboutButtonAndMenuEntryOpenTheAboutBox) {
  auto* entry = dialog.findChild<QAction*>("about_menu_entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "&About orlo_duk...");
  EXPECT_TRUE(dialog.actions().contains(entry));

  int opened = 0;
  // Shared by both ways of opening the box. It counts only windows that really are an AboutBox, so
  // the total of 2 shows that the button and the menu entry lead to the same one.
  const auto close_about = [&opened](QWidget* modal) {
    if (qobject_cast<AboutBox*>(modal) != nullptr) ++opened;
    EXPECT_EQ(modal->windowTitle(), "About ORLO and DUK");
    QTest::mouseClick(child<QPushButton>(modal, "ok"), Qt::LeftButton);
  };
  // Has to be arranged before the click, because the click does not return until the modal box is
  // closed. It is arranged afresh for the menu entry.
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
  QObject::connect(box("status_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    // Later reports change the status text as well; without this check each of them would open
    // another box.
    if (opened) return;
    opened = true;
    about_button_disabled = !button("about")->isEnabled();
    // Once this report has returned to the worker, as a user's choice would come.
    QTimer::singleShot(0, &dialog, [&] {
      when_modal_opens([&](QWidget* modal) {
        // The box stays open until the run has ended. That works only if its own event loop keeps
        // serving the worker's reports; if it did not, run_active() would stay true and this wait
        // would fail.
        run_ended_behind_the_box = wait_until([this] { return !dialog.run_active(); });
        QTest::mouseClick(child<QPushButton>(modal, "ok"), Qt::LeftButton);
      });
      entry->trigger();
    });
  });
  button("execute")->click();
  // The timer fires during this wait, so the About box opens and closes inside it.
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(about_button_disabled);
  EXPECT_TRUE(run_ended_behind_the_box);
  EXPECT_EQ(dialog.status_text(), "Execution Complete.");
}

TEST_F(MainDialogTest, OptionsButtonOpensTheOptionsDialogModally) {
  bool seen = false;
  // The option is changed in the dialog and confirmed with OK; the check on settings() afterwards
  // shows that the window takes the change over.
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
  // A plain path has to become a file address, while a web address goes through unchanged.
  const char* const expected[] = {"file:///opt/orlo-duk/orlo-duk-manual.html",
                                  "https://example.org/orlo-duk/manual.html"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(addresses[k]);
    FakeFilePicker picker;
    MainDialog dialog(addresses[k], &picker);
    // The recorder is given the scheme of the expected address, file for the first case and https
    // for the second, so it must exist before the button is pressed.
    UrlRecorder recorder(QUrl(expected[k]).scheme());
    auto* documentation = child<QPushButton>(&dialog, "documentation");
    documentation->click();
    // The second press must open the address again, even though it was opened a moment ago.
    documentation->click();
    ASSERT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(recorder.opened[0].toString(), expected[k]);
    EXPECT_EQ(recorder.opened[1].toString(), expected[k]);
  }
}

TEST_F(MainDialogTest, FailedRunSaysSoInTheStatusBoxAndEachMessageStandsOnItsOwnLine) {
  TempDir dir;
  pick_data(dir.file("missing.txt"));
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_EQ(dialog.status_text(), "Execution failed: Input file is NULL");
  const std::string& log = dialog.verbose_log();
  // The pattern spans three lines: the end of the header, the message, and the elapsed time. It
  // fails if any two of them run together on one line, or if something comes between them.
  EXPECT_NE(log.find(" ===\r\nInput file is NULL\r\nTotal elapsed time was : "), std::string::npos)
      << log;

  // A second run's header stands apart from the first run's log.
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  // The first header stands at the very start of the log with nothing ahead of it, so a header
  // after a blank line can only be the second one.
  EXPECT_NE(dialog.verbose_log().find("\r\n\r\n=== Run of "), std::string::npos)
      << dialog.verbose_log();
}

TEST_F(MainDialogTest, EscapeAbortsARunAndAsksBeforeQuittingOnceTheLogHoldsARun) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  // Nothing to lose yet: Escape closes at once.
  {
    FakeFilePicker other_picker;
    // A window of its own, since the fixture's window is still needed for the run that follows.
    MainDialog fresh("/nonexistent", &other_picker);
    FakeUserMessages no_questions;
    fresh.set_user_messages(&no_questions);
    fresh.show();
    QTest::keyClick(&fresh, Qt::Key_Escape);
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_TRUE(no_questions.questions.empty());
  }

  bool escaped = false;
  QObject::connect(box("status_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    if (escaped) return;
    // Set before the key is sent: aborting changes the status text, which calls this handler again
    // while the key is still being handled.
    escaped = true;
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_TRUE(escaped);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.status_text(), "Execution aborted.");
  // Escape aborts a run without a question, whereas closing the window during a run asks first.
  EXPECT_TRUE(messages.questions.empty());

  // The log now holds a run, so Escape asks before it quits. The answer No keeps the window and
  // the answer Yes closes it, one question for each key press, two in all.
  messages.answers = {false, true};
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(messages.questions.size(), 2u);
}

TEST_F(MainDialogTest, ClosingDuringARunAbortsItAndClosesOnceItHasEnded) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  // Yes to the question whether to abort the run.
  messages.answers = {true};
  bool closed_at_once = true;
  bool asked = false;
  QObject::connect(box("status_box"), &QPlainTextEdit::textChanged, &dialog, [&] {
    if (asked) return;
    asked = true;
    // The close is refused even after a Yes, because the worker is still waiting for this very
    // report to return. The window has to remember the wish and carry it out when the run is over.
    closed_at_once = dialog.close();
  });
  button("execute")->click();
  ASSERT_TRUE(wait_for_run_end());
  EXPECT_TRUE(asked);
  EXPECT_FALSE(closed_at_once);
  EXPECT_EQ(messages.questions.size(), 1u);
  EXPECT_TRUE(dialog.stop_requested());
  // Nothing in the test closes the window a second time, so it must have done so by itself when
  // the run ended.
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(read_file(files.model), "");  // ORLO stopped early and wrote no model
}

TEST_F(MainDialogTest, StopRequestAsTheRunEndsLeavesTheWindowResponsive) {
  // The run's end is told by the worker itself, so an Abort landing while the window returns to
  // idle cannot make the window wait for a worker that waits for the window.
  pick_data("/data/run1.txt");
  check("run_orlo")->click();
  check("run_duk")->click();
  // Sends a stop request at one exact moment of the run's end. It only overrides a virtual
  // function and has no signals or slots, so a local class without Q_OBJECT will do.
  struct ShowWatcher : QObject {
    MainDialog* dialog = nullptr;
    int stops = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      // Exit is hidden during a run and shown again as the window returns to idle. A Show event
      // while run_active() is still true is therefore the short gap in which an Abort could land.
      if (event->type() == QEvent::Show && dialog->run_active()) {
        dialog->request_stop();
        ++stops;
      }
      // Returning false passes the event on, so the button still appears as usual.
      return false;
    }
  } watcher;
  watcher.dialog = &dialog;
  button("exit")->installEventFilter(&watcher);
  // Repeated because the result depends on how the window and the worker happen to meet; a single
  // run could pass by luck.
  for (int k = 0; k < 20; ++k) {
    button("execute")->click();
    ASSERT_TRUE(wait_for_run_end());
  }
  // One stop in each of the 20 runs, which proves that the gap was really hit every time and the
  // test did not pass for lack of an event.
  EXPECT_EQ(watcher.stops, 20);
  // A request that comes this late still counts, so the run is reported as aborted and not as
  // complete.
  EXPECT_EQ(dialog.status_text(), "Execution aborted.");
}

TEST_F(MainDialogTest, ProgressBarMovesByOrloAndDukAndShowsTheElapsedTime) {
  TempDir dir;
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  pick_data(files.data);
  std::vector<int> values;
  QStringList texts;
  // The signal comes only when the value changes, so each entry is a real step, and the text is
  // read at the same moment to pair with it.
  QObject::connect(progress(), &QProgressBar::valueChanged, &dialog, [&](int value) {
    values.push_back(value);
    texts << progress()->text();
  });
  button("execute")->click();
  // Read straight after the click: the bar shows the elapsed time from the start, before an engine
  // has reported.
  EXPECT_EQ(progress()->text(), "0:00 elapsed");
  ASSERT_TRUE(wait_for_run_end());
  ASSERT_GE(values.size(), 3u);
  EXPECT_EQ(values.back(), 0);  // reset at the end
  // The final reset is taken out first, since a drop to 0 would break the rising order checked
  // next.
  values.pop_back();
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // ORLO converged well before its cap of 250 iterations, so its last report filled its share.
  EXPECT_GE(values.back(), 240);
  // The time is compared only up to the tens of seconds, so the first report may come at any point
  // in the first ten seconds.
  EXPECT_TRUE(texts.front().startsWith("ORLO iteration 1 - 0:0")) << texts.front().toStdString();
  EXPECT_TRUE(texts.filter("DUK gene ").size() > 0) << texts.join(" | ").toStdString();
  EXPECT_EQ(progress()->text(), "");
}

TEST_F(MainDialogTest, CtrlOPicksTheDataFile) {
  dialog.activateWindow();
  // Qt delivers shortcuts only in the active window, and the window system may take a while to
  // activate it. Without this wait the key could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  picker.open_answers = {"/data/run1.txt"};
  QTest::keyClick(&dialog, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(box("data_file_box")->toPlainText(), "/data/run1.txt");
  EXPECT_EQ(picker.open_calls, 1);
  // Also while a name box, which takes typed text, has the focus.
  box("model_file_box")->setFocus();
  picker.open_answers = {"/data/run2.txt"};
  // The key goes to the text box itself, so the window's shortcut has to win over the box's own
  // handling of keys.
  QTest::keyClick(box("model_file_box"), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(box("data_file_box")->toPlainText(), "/data/run2.txt");
  EXPECT_EQ(picker.open_calls, 2);
}

TEST(MainDialogDocumentation, WithoutABrowserShowsTheManualInAWindowOfItsOwn) {
  TempDir dir;
  const std::string manual = dir.file("orlo-duk-manual.html");
  write_file(manual, "<html><body><h1>ORLO and DUK manual</h1></body></html>");
  FakeFilePicker picker;
  FakeUserMessages messages;
  // Both turns share the messages, so the order matters: the manual comes first and must leave no
  // notice, and the one notice counted afterwards then belongs to the web address.
  for (const std::string& address : {manual, std::string("https://example.org/manual.html")}) {
    SCOPED_TRACE(address);
    MainDialog dialog(address, &picker);
    dialog.set_user_messages(&messages);
    std::vector<QUrl> asked;
    // Returning false tells the window that nothing could open the address, as on a system without
    // a browser. The opener is asked in both cases, and only its refusal leads to the help window
    // or the notice.
    dialog.set_url_opener([&asked](const QUrl& url) {
      asked.push_back(url);
      return false;
    });
    child<QPushButton>(&dialog, "documentation")->click();
    ASSERT_EQ(asked.size(), 1u);
    // The window is built anew for each address, so a help window found here cannot be left over
    // from the turn before.
    auto* help = dialog.findChild<QDialog*>("help_window");
    if (address == manual) {
      ASSERT_NE(help, nullptr);
      EXPECT_TRUE(help->isVisible());
      EXPECT_TRUE(child<QTextBrowser>(help, "help_browser")->toPlainText().contains("manual"));
      EXPECT_TRUE(messages.notices.empty());
    } else {
      // A web address that nothing could open is named in a notice.
      EXPECT_EQ(help, nullptr);
      ASSERT_EQ(messages.notices.size(), 1u);
      EXPECT_NE(messages.notices[0].find(address), std::string::npos);
    }
  }
}
