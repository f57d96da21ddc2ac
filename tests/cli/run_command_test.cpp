/*
 * Checks how the run command's options become run settings, which option sets are refused, and how
 * the helpers in option_checks.h read numbers and find the flag a user typed. run_settings_from
 * fills in whatever the options leave unset, mostly from the data file's path.
 * run_options_problems returns one message per problem, so an empty list means the options are
 * accepted. The tests that call it first create their input files in a TempDir.
 */
#include "cli/run_command.h"

#include <gtest/gtest.h>

#include "cli/option_checks.h"
#include "support/test_files.h"

TEST(RunCommand, FillsTheSettingsFromTheFlags) {
  RunCommandOptions options;
  options.data_file = "/d/run1.txt";
  // With only the data file set, everything checked here is a default. The file names come from
  // the data path without its extension: /d/run1.txt gives /d/run1, then /d/run1.mod and
  // /d/run1.sig. The tolerance has a value even while use_tolerance is false.
  RunSettings plain = run_settings_from(options);
  EXPECT_EQ(plain.data_base_name, "/d/run1");
  EXPECT_EQ(plain.model_file, "/d/run1.mod");
  EXPECT_EQ(plain.output_file, "/d/run1.sig");
  EXPECT_TRUE(plain.run_orlo);
  EXPECT_TRUE(plain.run_duk);
  EXPECT_FALSE(plain.use_tolerance);
  EXPECT_EQ(plain.tolerance, 0.0005);
  EXPECT_FALSE(plain.use_initial_parameters);
  EXPECT_FALSE(plain.use_alternative_file);
  EXPECT_EQ(plain.thread_count, usable_core_count());
  EXPECT_EQ(plain.fit_method, FitMethod::alternating);

  // Numbers arrive as text and are converted, so "0.01" becomes 0.01 and "3" becomes 3. Giving a
  // tolerance, an initial parameters file or an alternative file also switches on its use_ flag.
  options.model_file = "m.model";
  options.output_file = "o.out";
  options.no_orlo = true;
  options.no_duk = true;
  options.evolution = true;
  options.tolerance = "0.01";
  options.initial_parameters_file = "start.mod";
  options.orlo_verbose = true;
  options.duk_verbose = true;
  options.alternative_file = "other.txt";
  options.threads = "3";
  options.method = "newton";
  const RunSettings full = run_settings_from(options);
  EXPECT_EQ(full.model_file, "m.model");
  EXPECT_EQ(full.output_file, "o.out");
  EXPECT_FALSE(full.run_orlo);
  EXPECT_FALSE(full.run_duk);
  EXPECT_TRUE(full.write_evolution);
  EXPECT_TRUE(full.use_tolerance);
  EXPECT_EQ(full.tolerance, 0.01);
  EXPECT_TRUE(full.use_initial_parameters);
  EXPECT_EQ(full.initial_parameters_file, "start.mod");
  EXPECT_TRUE(full.orlo_verbose);
  EXPECT_TRUE(full.duk_verbose);
  EXPECT_TRUE(full.use_alternative_file);
  EXPECT_EQ(full.alternative_file, "other.txt");
  EXPECT_EQ(full.thread_count, 3);
  EXPECT_EQ(full.fit_method, FitMethod::newton);
}

TEST(RunCommand, AcceptsOnlyTheTwoFittingMethods) {
  TempDir dir;
  write_file(dir.file("data.txt"), "ID Name X0 Y0\n");
  RunCommandOptions options;
  options.data_file = dir.file("data.txt");
  for (const char* good : {"alternating", "newton"}) {
    options.method = good;
    EXPECT_TRUE(run_options_problems(options, {}).empty()) << good;
  }
  // Method names are matched by case, and the message quotes the text as given.
  options.method = "Newton";
  EXPECT_EQ(run_options_problems(options, {}),
            std::vector<std::string>{"--method 'Newton' is not a fitting method; the methods are "
                                     "alternating and newton"});
}

TEST(RunCommand, ProposesFile2NamesWhenTheDataFileHasTheModelOrOutputExtension) {
  struct Case {
    std::string data, model, output;
  };
  // A default name that equals the data file gets "file2" appended, so the run does not write over
  // its input: /d/x.mod would give the model /d/x.mod, hence /d/x.modfile2. In the last case the
  // dot belongs to the directory, so nothing is cut from the name.
  const Case cases[] = {
      {"/d/x.mod", "/d/x.modfile2", "/d/x.sig"},
      {"/d/x.sig", "/d/x.mod", "/d/x.sigfile2"},
      {"/d/run1", "/d/run1.mod", "/d/run1.sig"},
      {"/d.v2/run1", "/d.v2/run1.mod", "/d.v2/run1.sig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    RunCommandOptions options;
    options.data_file = c.data;
    const RunSettings settings = run_settings_from(options);
    EXPECT_EQ(settings.model_file, c.model);
    EXPECT_EQ(settings.output_file, c.output);
  }
}

TEST(RunCommand, LetsTheModelServeAsInitialParametersButNotAsTheData) {
  TempDir dir;
  write_file(dir.file("data.txt"), "ID Name X0 Y0\n");
  write_file(dir.file("data.mod"), "x\n0.1 0.1 0.5 30 30\n");
  RunCommandOptions options;
  options.data_file = dir.file("data.txt");
  // data.mod is also the default model name for data.txt, so one file is both starting point and
  // result.
  options.initial_parameters_file = dir.file("data.mod");
  EXPECT_TRUE(run_options_problems(options, {}).empty());

  // DUK alone writes only the output; a model named like the data is then only read.
  options.model_file = dir.file("data.txt");
  options.no_orlo = true;
  EXPECT_TRUE(run_options_problems(options, {}).empty());
  // With ORLO on again the model would be written over the data, which is the one problem
  // expected.
  options.no_orlo = false;
  ASSERT_EQ(run_options_problems(options, {}).size(), 1u);

  // The alternative file is kept as well.
  options.model_file.reset();
  // data.sig is the default output name for data.txt, so the clash involves a name that was never
  // typed. The message therefore has to call it the default output file.
  options.alternative_file = dir.file("data.sig");
  write_file(dir.file("data.sig"), "ID Name X0 Y0\n");
  const auto problems = run_options_problems(options, {"run", "data.txt"});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("the default output file"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("--alternative"), std::string::npos) << problems[0];
}

TEST(OptionChecks, ParsesNumbersOnlyWhenTheWholeTextIsOne) {
  EXPECT_EQ(parse_number("0.0005"), 0.0005);
  EXPECT_EQ(parse_number("1e-3"), 0.001);
  EXPECT_EQ(parse_number("-2"), -2.0);
  // "1,5" has a decimal comma and "1e999" overflows a double; neither may yield a partial or
  // infinite value.
  for (const char* bad : {"", " 1", "1 ", "1,5", "0x", "nan", "inf", "1e999", "abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_number(bad).has_value());
  }
  EXPECT_EQ(parse_whole_number("2000"), 2000);
  EXPECT_FALSE(parse_whole_number("2.5").has_value());
  EXPECT_FALSE(parse_whole_number("99999999999").has_value());
  // This is the largest unsigned 64-bit value, 2^64 - 1. One more must be refused, not wrapped to
  // 0.
  EXPECT_EQ(parse_seed("18446744073709551615"), 18446744073709551615ULL);
  EXPECT_FALSE(parse_seed("18446744073709551616").has_value());
  EXPECT_FALSE(parse_seed("-1").has_value());
  EXPECT_EQ(parse_number_list("0.1,0.2,3"), (std::vector<double>{0.1, 0.2, 3.0}));
  EXPECT_FALSE(parse_number_list("0.1,,3").has_value());
  EXPECT_FALSE(parse_number_list("0.1,").has_value());
}

TEST(OptionChecks, NamesTheFlagAsTyped) {
  const std::vector<std::string> names = {"-m", "--model"};
  EXPECT_EQ(flag_as_typed({"run", "d.txt", "-m", "x"}, names), "-m");
  EXPECT_EQ(flag_as_typed({"run", "d.txt", "--model", "x"}, names), "--model");
  EXPECT_EQ(flag_as_typed({"run", "d.txt", "--model=x"}, names), "--model");
  EXPECT_EQ(flag_as_typed({"run", "d.txt", "-mx"}, names), "-m");
  // "--models" only begins like "--model" and has no '=' after it, so nothing matches and the
  // first name, "-m", is returned.
  EXPECT_EQ(flag_as_typed({"run", "d.txt", "--models"}, names), "-m");
}
