#include "ui/options_logic.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

struct FilterCase {
  const char* typed;
  const char* shown;
  bool changed;
  double value;
};

TEST(FilterTolerance, KeepsDigitsAndTheFirstPointAndReadsTheNumber) {
  const FilterCase cases[] = {
      {"0.001", "0.001", false, 0.001},
      {"1.2.3", "1.23", true, 1.23},
      {"-5", "5", true, 5},
      {"abc", "", true, 0},
      // Several wrong characters in a row go in one change.
      {"a-b7", "7", true, 7},
      {"1e-3", "13", true, 13},
      {"", "", false, 0},
      {".", ".", false, 0},
      {".5", ".5", false, 0.5},
      {"5.", "5.", false, 5},
      {"0,5", "05", true, 5},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const ToleranceText filtered = filter_tolerance(c.typed);
    EXPECT_EQ(filtered.text, c.shown);
    EXPECT_EQ(filtered.changed, c.changed);
    EXPECT_EQ(filtered.value, c.value);
  }
}

TEST(FormatTolerance, WritesFourDecimals) {
  EXPECT_EQ(format_tolerance(0.00012), "0.0001");
  EXPECT_EQ(format_tolerance(0.0005), "0.0005");
  EXPECT_EQ(format_tolerance(2), "2.0000");
  EXPECT_EQ(format_tolerance(0.00015), "0.0001");  // 0.00015 is stored a little below
  EXPECT_EQ(format_tolerance(7), "7.0000");
}

TEST(OptionsLogic, OpeningWriteRoundsTheToleranceToFourDecimals) {
  RunSettings settings;
  settings.tolerance = 0.00012;
  OptionsLogic logic(settings);
  EXPECT_EQ(logic.edit_tolerance(format_tolerance(settings.tolerance)).text, "0.0001");
  EXPECT_EQ(settings.tolerance, 0.0001);
}

struct ShownNameCase {
  const char* suffix;
  const char* hint;
  std::string (OptionsLogic::*click)();
  std::string (OptionsLogic::*opening)() const;
};

TEST(OptionsLogic, DerivedNamesFollowTheirFlagAndTheDataBase) {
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
    EXPECT_EQ((without_base.*c.click)(), c.hint);
    EXPECT_EQ((without_base.*c.click)(), "");
    // The opening leaves the box empty without a data file, even with the flag set.
    EXPECT_EQ(opening_shown_name(true, "", c.suffix), "");

    RunSettings with_data;
    with_data.data_base_name = "/data/run1";
    OptionsLogic with_base(with_data);
    EXPECT_EQ((with_base.*c.click)(), std::string("/data/run1") + c.suffix);
    EXPECT_EQ((with_base.*c.opening)(), std::string("/data/run1") + c.suffix);
    EXPECT_EQ((with_base.*c.click)(), "");
  }
  EXPECT_EQ(std::string(kEvolutionHint),
            "ORLO input not selected- once selected, file will be appended with .evolution");
  EXPECT_EQ(std::string(kOrloDebugHint),
            "ORLO input not selected- once selected, file will be appended with .ORLOdebug");
  EXPECT_EQ(std::string(kDukDebugHint),
            "ORLO input not selected- once selected, file will be appended with .DUKdebug");
}

class OptionsLogicStorage : public ::testing::Test {
 protected:
  // Flips every flag, picking /data/init.mod and /data/alt.txt for the two file options.
  void flip_all(OptionsLogic& logic) {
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
    OptionsLogic cancelled(settings);
    flip_all(cancelled);
  }
  EXPECT_FALSE(any_flag(settings));
  EXPECT_EQ(settings.initial_parameters_file, "/data/init.mod");
  EXPECT_EQ(settings.alternative_file, "/data/alt.txt");
  EXPECT_EQ(settings.tolerance, 0.01);

  OptionsLogic accepted(settings);
  flip_all(accepted);
  accepted.accept();
  EXPECT_TRUE(all_flags(settings));
}

TEST_F(OptionsLogicStorage, CancelledPickerUnticksItsOption) {
  OptionsLogic logic(settings);
  logic.click_use_initial_parameters(picker);
  logic.click_use_alternative_file(picker);
  EXPECT_EQ(picker.open_calls, 2);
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
    logic.click_use_alternative_file(picker);
    EXPECT_FALSE(logic.use_alternative_file());
    EXPECT_EQ(picker.open_calls, 0);
  }
  EXPECT_TRUE(settings.use_alternative_file);
  EXPECT_EQ(settings.alternative_file, "");
}
