/*
 * Drives the tolerance reader and writer as plain functions, then an OptionsLogic bound to a
 * RunSettings, with no window. Clicks change flags that OptionsLogic holds for itself and copies
 * to the settings in accept(), while a valid tolerance and the picked file names go into the
 * settings at once. Cancelling is therefore just destroying the object without accept(). The tests
 * check both sides of that split, and the debug and evolution file names worked out from the data
 * file.
 */
#include "ui/options_logic.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

struct ToleranceCase {
  const char* typed;
  bool valid;
  double value;         // when valid
  const char* problem;  // when not
};

// The rows fix where one message ends and the next begins: "-5" is a number but negative, "+5" is
// no number, and a single comma earns the decimal comma message while "1,2,3" does not. "1e999"
// has the right form but overflows a double, so it is refused instead of becoming infinity.
TEST(ReadTolerance, TakesDecimalsAndExponentsAndNamesWhatIsNoTolerance) {
  const ToleranceCase cases[] = {
      {"0.001", true, 0.001, ""},
      {"1e-3", true, 0.001, ""},  // once read as 13
      {"5E-4", true, 0.0005, ""},
      {".5", true, 0.5, ""},
      {"5.", true, 5, ""},
      {"0", true, 0, ""},
      {" 0.01 ", true, 0.01, ""},
      {"1.2.3", false, 0, kToleranceNotANumber},
      {"abc", false, 0, kToleranceNotANumber},
      {"a-b7", false, 0, kToleranceNotANumber},
      {".", false, 0, kToleranceNotANumber},
      {"1e", false, 0, kToleranceNotANumber},
      {"inf", false, 0, kToleranceNotANumber},
      {"nan", false, 0, kToleranceNotANumber},
      {"1e999", false, 0, kToleranceNotANumber},
      {"0x10", false, 0, kToleranceNotANumber},
      {"+5", false, 0, kToleranceNotANumber},
      {"-5", false, 0, kToleranceNegative},
      {"0,5", false, 0, kToleranceDecimalComma},
      {"1,5e-4", false, 0, kToleranceDecimalComma},
      {"1,2,3", false, 0, kToleranceNotANumber},
      {"", false, 0, kToleranceEmpty},
      {"  ", false, 0, kToleranceEmpty},
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const ToleranceText read = read_tolerance(c.typed);
    EXPECT_EQ(read.valid, c.valid);
    if (c.valid) {
      // Exact equality is meant: the text has to give the same double as the literal in the row,
      // with no rounding error from building it digit by digit.
      EXPECT_EQ(read.value, c.value);
    }
    EXPECT_EQ(read.problem, c.problem);
  }
}

// Four decimals are used only when they lose nothing: 0.0005 passes, but 0.00012 would round to
// 0.0001, so it takes the longer text.
TEST(FormatTolerance, WritesFourDecimalsWhenExactElseTheShortestTextThatReadsBack) {
  EXPECT_EQ(format_tolerance(0.0005), "0.0005");
  EXPECT_EQ(format_tolerance(2), "2.0000");
  EXPECT_EQ(format_tolerance(7), "7.0000");
  // Once shown as 0.0001 and 0.0000, which the opening then stored in their place.
  EXPECT_EQ(format_tolerance(0.00012), "0.00012");
  EXPECT_EQ(format_tolerance(1e-5), "1e-05");
  // The round trip matters because text shown in the box can be read back into the settings. Zero
  // is included as a value that four decimals already hold.
  for (const double tolerance : {0.00012, 1e-5, 0.00015, 1e-10, 123.456, 0.0}) {
    SCOPED_TRACE(tolerance);
    const ToleranceText back = read_tolerance(format_tolerance(tolerance));
    ASSERT_TRUE(back.valid);
    EXPECT_EQ(back.value, tolerance);
  }
}

// Two conditions decide ok_allowed(): the tolerance is in use and its text is invalid. Only both
// together block OK, so the same bad text is tried before and after the click.
TEST(OptionsLogic, ATextThatIsNoToleranceKeepsTheStoredOneAndHoldsOkBack) {
  RunSettings settings;
  OptionsLogic logic(settings);
  logic.edit_tolerance("1e-3");
  EXPECT_EQ(settings.tolerance, 0.001);
  logic.edit_tolerance("1e-");
  EXPECT_EQ(settings.tolerance, 0.001);
  EXPECT_TRUE(logic.ok_allowed());  // the tolerance is not in use
  logic.click_use_tolerance();
  EXPECT_FALSE(logic.ok_allowed());
  logic.edit_tolerance("1e-4");
  EXPECT_TRUE(logic.ok_allowed());
  EXPECT_EQ(settings.tolerance, 1e-4);
}

// Pointers to members let one loop run the same steps on three options. The click changes the flag
// and returns the text for the box; the opening call is const and only reports.
struct ShownNameCase {
  const char* suffix;
  const char* hint;
  std::string (OptionsLogic::*click)();
  std::string (OptionsLogic::*opening)() const;
};

TEST(OptionsLogic, DerivedNamesAreTheFilesTheEnginesWrite) {
  const ShownNameCase cases[] = {
      {".evolution", kEvolutionHint, &OptionsLogic::click_write_evolution,
       &OptionsLogic::opening_convergence_name},
      {".ORLOdebug", kOrloDebugHint, &OptionsLogic::click_orlo_verbose,
       &OptionsLogic::opening_orlo_debug_name},
      {".DUKdebug", kDukDebugHint, &OptionsLogic::click_duk_verbose,
       &OptionsLogic::opening_duk_debug_name},
  };
  for (const ShownNameCase& c : cases) {
    SCOPED_TRACE(c.suffix);
    RunSettings no_data;
    OptionsLogic without_base(no_data);
    EXPECT_EQ((without_base.*c.opening)(), "");
    // The first click switches the option on and returns the hint, as there is no name to build
    // from; the second switches it off and empties the box.
    EXPECT_EQ((without_base.*c.click)(), c.hint);
    EXPECT_EQ((without_base.*c.click)(), "");
    // The opening leaves the box empty without a data file, even with the flag set.
    EXPECT_EQ(opening_shown_name(true, "", c.suffix), "");

    // The names of the files the engines write: the whole data file name and the suffix.
    RunSettings with_data;
    with_data.data_file = "/data/run1.txt";
    // The base name is set to differ from the data file on purpose: the result must be
    // "/data/run1.txt.evolution", not "/data/run1.evolution".
    with_data.data_base_name = "/data/run1";
    OptionsLogic with_base(with_data);
    EXPECT_EQ((with_base.*c.click)(), std::string("/data/run1.txt") + c.suffix);
    // This has to come between the two clicks, while the flag is on. Nothing was accepted, so the
    // name follows the flag held by the logic, not the one in the settings.
    EXPECT_EQ((with_base.*c.opening)(), std::string("/data/run1.txt") + c.suffix);
    EXPECT_EQ((with_base.*c.click)(), "");
  }
  EXPECT_EQ(std::string(kEvolutionHint),
            "ORLO input not selected- once selected, file will be appended with .evolution");
  EXPECT_EQ(std::string(kOrloDebugHint),
            "ORLO input not selected- once selected, file will be appended with .ORLOdebug");
  EXPECT_EQ(std::string(kDukDebugHint),
            "ORLO input not selected- once selected, file will be appended with .DUKdebug");
}

// GoogleTest builds a new fixture for each test, so the settings start at their defaults and the
// picker without answers.
class OptionsLogicStorage : public ::testing::Test {
 protected:
  // Flips every flag, picking /data/init.mod and /data/alt.txt for the two file options.
  void flip_all(OptionsLogic& logic) {
    // The answers are used up in order, so the initial parameters must be clicked before the
    // alternative file. The clicks toggle, so all options end up on only if the logic started with
    // all of them off.
    picker.open_answers = {"/data/init.mod", "/data/alt.txt"};
    logic.click_write_evolution();
    logic.click_use_tolerance();
    logic.click_use_initial_parameters(picker);
    logic.click_orlo_verbose();
    logic.click_duk_verbose();
    logic.click_use_alternative_file(picker);
    logic.click_newton_method();
    logic.edit_tolerance("0.01");
  }
  // Separate from all_flags because a cancel must leave not even one flag behind; the negation of
  // all_flags would pass with six of the seven set.
  static bool any_flag(const RunSettings& s) {
    return s.write_evolution || s.use_tolerance || s.use_initial_parameters || s.orlo_verbose ||
           s.duk_verbose || s.use_alternative_file || s.fit_method == FitMethod::newton;
  }
  static bool all_flags(const RunSettings& s) {
    return s.write_evolution && s.use_tolerance && s.use_initial_parameters && s.orlo_verbose &&
           s.duk_verbose && s.use_alternative_file && s.fit_method == FitMethod::newton;
  }

  RunSettings settings;
  FakeFilePicker picker;
};

TEST_F(OptionsLogicStorage, OkStoresTheFlagsCancelKeepsThemButNamesAndToleranceStayAnyway) {
  {
    // The inner block ends the object's life without accept(), which is what a cancel amounts to.
    OptionsLogic cancelled(settings);
    flip_all(cancelled);
  }
  EXPECT_FALSE(any_flag(settings));
  EXPECT_EQ(settings.initial_parameters_file, "/data/init.mod");
  EXPECT_EQ(settings.alternative_file, "/data/alt.txt");
  EXPECT_EQ(settings.tolerance, 0.01);

  // Starts from the settings the cancel left behind. A flag that had leaked into them would be
  // flipped off here, and all_flags would fail.
  OptionsLogic accepted(settings);
  flip_all(accepted);
  accepted.accept();
  EXPECT_TRUE(all_flags(settings));
}

// No answers are queued, so both picks come back empty; the options must then fall back to off and
// store no name.
TEST_F(OptionsLogicStorage, CancelledPickerUnticksItsOption) {
  settings.data_file = "/data/experiment/run1.txt";
  OptionsLogic logic(settings);
  logic.click_use_initial_parameters(picker);
  logic.click_use_alternative_file(picker);
  EXPECT_EQ(picker.open_calls, 2);
  // Titled and filtered, "All files" kept, starting beside the data file.
  ASSERT_EQ(picker.requests.size(), 2u);
  EXPECT_EQ(picker.requests[0].title, "Choose the file of initial parameters");
  EXPECT_EQ(picker.requests[0].filter, "Model files (*.mod);;All files (*)");
  EXPECT_EQ(picker.requests[1].title, "Choose the data file for DUK");
  EXPECT_TRUE(picker.requests[1].filter.starts_with("Text files (*.txt"));
  EXPECT_TRUE(picker.requests[1].filter.ends_with(";;All files (*)"));
  for (const FileRequest& request : picker.requests) EXPECT_EQ(request.folder, "/data/experiment");
  EXPECT_FALSE(logic.use_initial_parameters());
  EXPECT_FALSE(logic.use_alternative_file());
  EXPECT_EQ(settings.initial_parameters_file, "");
  EXPECT_EQ(settings.alternative_file, "");
}

TEST_F(OptionsLogicStorage, UntickingEmptiesTheNameAtOnceAndCancelKeepsTheFlagSet) {
  settings.use_alternative_file = true;
  settings.alternative_file = "/data/alt.txt";
  {
    OptionsLogic logic(settings);
    // The option starts ticked, so this click turns it off and has no reason to ask for a file.
    logic.click_use_alternative_file(picker);
    EXPECT_FALSE(logic.use_alternative_file());
    EXPECT_EQ(picker.open_calls, 0);
  }
  EXPECT_TRUE(settings.use_alternative_file);
  EXPECT_EQ(settings.alternative_file, "");
}

// With an alternative file DUK reads that one, so the suffix goes on its name: "/data/other.txt"
// gives "/data/other.txt.DUKdebug".
TEST(OptionsLogic, DukDebugNameFollowsTheAlternativeFileDukReads) {
  RunSettings settings;
  settings.data_file = "/data/run1.txt";
  settings.duk_verbose = true;
  OptionsLogic logic(settings);
  EXPECT_EQ(logic.opening_duk_debug_name(), "/data/run1.txt.DUKdebug");
  FakeFilePicker picker;
  picker.open_answers = {"/data/other.txt"};
  logic.click_use_alternative_file(picker);
  EXPECT_EQ(logic.duk_debug_name(), "/data/other.txt.DUKdebug");
  logic.click_use_alternative_file(picker);  // unticked: DUK reads the data file again
  EXPECT_EQ(logic.duk_debug_name(), "/data/run1.txt.DUKdebug");
}
