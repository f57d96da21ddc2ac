/*
 * Drives the options dialog through its real widgets, found by object name, and checks both what
 * they show and what reaches the RunSettings. The fixture keeps the settings and the fake picker
 * while open() builds a new dialog on them, so a test can close one dialog and see what the next
 * starts from. Flags are stored on OK only, but a valid tolerance and a picked file name are
 * stored at once and survive Cancel. open() must come before find, text_of and click, which look
 * in the current dialog.
 */
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui_test_support.h"

class OptionsDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog afresh, as each press of "Options..." does.
  OptionsDialog& open() {
    // The new dialog is built first, then the assignment destroys the old one. Widget pointers
    // taken from find before this call are dangling afterwards.
    dialog = std::make_unique<OptionsDialog>(settings, picker, nullptr);
    dialog->show();
    return *dialog;
  }
  template <class Widget>
  Widget* find(const char* name) {
    return child<Widget>(dialog.get(), name);
  }
  QString text_of(const char* box) { return find<QPlainTextEdit>(box)->toPlainText(); }
  // Sends real mouse events, so the widget reacts as it does to a user. QAbstractButton covers
  // push buttons and check boxes alike.
  void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }

  RunSettings settings;
  FakeFilePicker picker;
  // Declared last and so destroyed first, while the settings and picker it was given still exist.
  std::unique_ptr<OptionsDialog> dialog;
};

TEST_F(OptionsDialogTest, OpensWithItsControlsTextsAndTabOrder) {
  open();
  EXPECT_EQ(dialog->windowTitle(), "ORLO and DUK Options");
  const std::pair<const char*, const char*> texts[] = {
      {"ok", "OK"},
      {"cancel", "Cancel"},
      {"write_evolution", "Generate a file showing how the parameters converge"},
      {"use_tolerance",
       "Optimization ceases when all changes \nafter an iteration step are less than   "},
      {"use_initial_parameters", "Specify your own initial choice for parameters to be optimized"},
      {"orlo_verbose", "Verbose Output"},
      {"newton_method", "Fit by Newton's method (fast, reaches the likelihood's maximum)"},
      {"duk_verbose", "Verbose Output"},
      {"use_alternative_file", "Specify alternative file to be used instead of ORLO output file"},
  };
  for (const auto& [name, text] : texts) {
    EXPECT_EQ(find<QAbstractButton>(name)->text(), text) << name;
  }
  EXPECT_TRUE(find<QPushButton>("ok")->isDefault());
  EXPECT_EQ(find<QLabel>("orlo_options_label")->text(), "ORLO Options:");
  EXPECT_EQ(find<QLabel>("duk_options_label")->text(), "DUK Options:");
  EXPECT_EQ(find<QLabel>("divider")->text(), QString(133, '-'));
  EXPECT_EQ(find<QLabel>("orlo_not_selected")->text(), "\"Run ORLO\" was not selected");
  EXPECT_EQ(find<QLabel>("duk_not_selected")->text(), "\"Run DUK\" was not selected");
  int file_name_labels = 0;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) {
    // The comparison adds 0 or 1, which counts the labels with exactly this text.
    file_name_labels += label->text() == "File Name:";
  }
  EXPECT_EQ(file_name_labels, 5);
  EXPECT_FALSE(find<QLineEdit>("tolerance")->isEnabled());
  EXPECT_EQ(find<QLineEdit>("tolerance")->text(), "0.0005");

  const QStringList expected = {"ok",
                                "cancel",
                                "write_evolution",
                                "use_tolerance",
                                "tolerance",
                                "use_initial_parameters",
                                "initial_parameters_box",
                                "orlo_verbose",
                                "orlo_debug_box",
                                "newton_method",
                                "duk_verbose",
                                "duk_debug_box",
                                "convergence_box",
                                "use_alternative_file",
                                "alternative_box"};
  QStringList order;
  QWidget* widget = find<QWidget>("ok");
  // The focus chain is a ring that also holds labels and other widgets without a place in the
  // list. Those are skipped, a name counts at its first appearance, and the walk ends when it is
  // back at OK.
  do {
    if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
      order << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  } while (widget != find<QWidget>("ok"));
  EXPECT_EQ(order, expected);
}

TEST_F(OptionsDialogTest, ShowsOnlyTheGroupsOfTheTickedEngines) {
  const std::pair<bool, bool> cases[] = {{true, true}, {false, true}, {true, false}};
  for (const auto& [run_orlo, run_duk] : cases) {
    // The trace reads ORLO first: "01" is the row with ORLO off and DUK on.
    SCOPED_TRACE(std::to_string(run_orlo) + std::to_string(run_duk));
    settings.run_orlo = run_orlo;
    settings.run_duk = run_duk;
    open();
    EXPECT_EQ(find<QWidget>("orlo_group")->isVisible(), run_orlo);
    EXPECT_EQ(find<QLabel>("orlo_not_selected")->isVisible(), !run_orlo);
    // A widget is visible only if its parents are too, so this checks that the controls inside a
    // group disappear with it.
    EXPECT_EQ(find<QWidget>("write_evolution")->isVisible(), run_orlo);
    EXPECT_EQ(find<QWidget>("duk_group")->isVisible(), run_duk);
    EXPECT_EQ(find<QLabel>("duk_not_selected")->isVisible(), !run_duk);
    EXPECT_EQ(find<QWidget>("use_alternative_file")->isVisible(), run_duk);
    EXPECT_TRUE(find<QLabel>("divider")->isVisible());
  }
}

TEST_F(OptionsDialogTest, OpeningShowsTheToleranceAsStoredWithoutChangingIt) {
  // Four decimals are used where they hold the value, so 2 reads 2.0000. 0.00012 would round to
  // 0.0001 and is therefore shown in full, and 1e-5 takes the exponent form.
  const std::pair<double, const char*> cases[] = {
      {0.0005, "0.0005"}, {2, "2.0000"}, {0.00012, "0.00012"}, {1e-5, "1e-05"}};
  for (const auto& [tolerance, shown] : cases) {
    SCOPED_TRACE(shown);
    settings.tolerance = tolerance;
    open();
    EXPECT_EQ(find<QLineEdit>("tolerance")->text(), shown);
    // An exact comparison, to catch a dialog that writes its rounded text back while opening.
    EXPECT_EQ(settings.tolerance, tolerance);
    click("cancel");
  }
}

TEST_F(OptionsDialogTest, ToleranceEditKeepsTheTextAsTypedAndSaysWhenItIsNoTolerance) {
  open();
  // The option must be ticked first: it enables the field and lets a bad text block OK.
  click("use_tolerance");
  auto* edit = find<QLineEdit>("tolerance");
  auto* problem = find<QLabel>("tolerance_problem");
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_FALSE(problem->isVisible());
  struct Case {
    const char* typed;
    double stored;
    const char* problem;
  };
  // The order of the rows matters, because a refused text leaves the value of the last accepted
  // one: "1.2.3" and "-5" keep 0.001 from "1e-3", and "0,5" keeps 0.00025 from "2.5e-4".
  const Case cases[] = {{"0.001", 0.001, ""},
                        {"1e-3", 0.001, ""},
                        {"1.2.3", 0.001, "Not a number"},
                        {"-5", 0.001, "Must be zero or more"},
                        {"2.5e-4", 0.00025, ""},
                        {"0,5", 0.00025, "Use a point as the decimal mark"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->setText(c.typed);            // as pasted
    EXPECT_EQ(edit->text(), c.typed);  // nothing removed
    EXPECT_EQ(settings.tolerance, c.stored);
    EXPECT_EQ(problem->isVisible(), c.problem[0] != '\0');
    EXPECT_EQ(problem->text(), c.problem);
    // OK is blocked exactly while a problem is shown.
    EXPECT_EQ(find<QPushButton>("ok")->isEnabled(), c.problem[0] == '\0');
  }
  // Typed key by key, the last text that is a tolerance counts.
  edit->clear();
  // The table left 0.00025 stored, so 0.001 can only come from these keys. The "x" that follows
  // makes the text "1e-3x", which is refused and changes nothing stored.
  QTest::keyClicks(edit, "1e-3");
  EXPECT_EQ(settings.tolerance, 0.001);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(settings.tolerance, 0.001);
  EXPECT_FALSE(find<QPushButton>("ok")->isEnabled());
  // OK waits for a tolerance only while the option is ticked.
  click("use_tolerance");
  EXPECT_TRUE(find<QPushButton>("ok")->isEnabled());
  click("cancel");
  EXPECT_EQ(settings.tolerance, 0.001);  // kept although cancelled
  EXPECT_FALSE(settings.use_tolerance);
}

TEST_F(OptionsDialogTest, OkStoresTheFlagsAndCancelKeepsThem) {
  // Cancel has to come first. It leaves the flags off, so in the second round each click ticks a
  // box. After an OK round the boxes would open ticked and the same clicks would untick them.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    open();
    for (const char* name :
         {"write_evolution", "use_tolerance", "orlo_verbose", "newton_method", "duk_verbose"}) {
      click(name);
    }
    click(ok ? "ok" : "cancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.write_evolution, ok);
    EXPECT_EQ(settings.use_tolerance, ok);
    EXPECT_EQ(settings.orlo_verbose, ok);
    EXPECT_EQ(settings.duk_verbose, ok);
    // The one check box stands for a choice of two methods: ticked is newton, unticked is
    // alternating.
    EXPECT_EQ(settings.fit_method, ok ? FitMethod::newton : FitMethod::alternating);
  }
  open();  // the next opening starts from the stored flags
  EXPECT_TRUE(find<QCheckBox>("write_evolution")->isChecked());
  EXPECT_TRUE(find<QCheckBox>("newton_method")->isChecked());
  // The field follows the stored use_tolerance flag as soon as the dialog opens, without a click.
  EXPECT_TRUE(find<QLineEdit>("tolerance")->isEnabled());
}

TEST_F(OptionsDialogTest, FileOptionsAskThePickerAndACancelledPickerUnticksTheBox) {
  open();
  // One answer for two requests: the first click uses it up, and the second finds none, which
  // counts as cancelled.
  picker.open_answers = {"/data/init.mod"};
  click("use_initial_parameters");  // picks /data/init.mod
  click("use_alternative_file");    // picker cancelled
  EXPECT_TRUE(find<QCheckBox>("use_initial_parameters")->isChecked());
  EXPECT_EQ(text_of("initial_parameters_box"), "/data/init.mod");
  EXPECT_FALSE(find<QCheckBox>("use_alternative_file")->isChecked());
  EXPECT_EQ(text_of("alternative_box"), "");
  EXPECT_EQ(settings.initial_parameters_file, "/data/init.mod");
  click("cancel");
  // Cancel drops the tick but not the picked name, so the two can disagree afterwards.
  EXPECT_FALSE(settings.use_initial_parameters);
  EXPECT_EQ(settings.initial_parameters_file, "/data/init.mod");

  open();
  // The name is shown again although its option is now off.
  EXPECT_EQ(text_of("initial_parameters_box"), "/data/init.mod");
}

TEST_F(OptionsDialogTest, DerivedNameBoxesShowTheNameOrTheHint) {
  open();
  click("write_evolution");
  click("orlo_verbose");
  click("duk_verbose");
  // No data file is set yet, so there is no name to derive and each ticked option shows its hint.
  EXPECT_EQ(text_of("convergence_box"), kEvolutionHint);
  EXPECT_EQ(text_of("orlo_debug_box"), kOrloDebugHint);
  EXPECT_EQ(text_of("duk_debug_box"), kDukDebugHint);
  // OK stores the three ticks, so the next dialog opens with these boxes already filled.
  click("ok");

  // The names of the files the engines will really write, from the whole data file name.
  settings.data_file = "/data/run1.txt";
  // The base name differs from the data file on purpose: a box built from it would read
  // /data/run1.evolution instead of /data/run1.txt.evolution.
  settings.data_base_name = "/data/run1";
  open();
  EXPECT_EQ(text_of("convergence_box"), "/data/run1.txt.evolution");
  EXPECT_EQ(text_of("orlo_debug_box"), "/data/run1.txt.ORLOdebug");
  EXPECT_EQ(text_of("duk_debug_box"), "/data/run1.txt.DUKdebug");
  picker.open_answers = {"/data/other.txt"};
  click("use_alternative_file");
  // The alternative file replaces the data file as the stem of DUK's debug name, and the box
  // changes at once, without reopening.
  EXPECT_EQ(text_of("duk_debug_box"), "/data/other.txt.DUKdebug");
  click("duk_verbose");
  // Unticking the option empties its box, even though a name could still be derived.
  EXPECT_EQ(text_of("duk_debug_box"), "");
}
