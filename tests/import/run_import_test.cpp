/*
 * Runs whole imports on small slide files and on the swirl example, and compares the written data
 * file and the log with exact text. A test fills settings through settings_for, adjusts them, and
 * then either constructs an Imported, which runs the import and reads the output back, or calls
 * run_import itself where it needs its own reporter, an output file that already exists or the
 * return value. The targets table says which sample each dye carries, and the sample chosen as X
 * decides which channel becomes X on each slide. In the output the header comes first, then the
 * dye line, so spots start at index 2.
 */
#include "import/run_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/read_expression_data.h"
#include "run/recording_reporter.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// One import into a fresh folder.
struct Imported {
  // Takes the settings by value, so a caller can reuse one settings object: its output_file stays
  // empty and each run writes into a folder of its own. The return value of run_import is dropped,
  // so a test that needs a successful run has to check reporter.stop_requested().
  explicit Imported(ImportSettings settings_in) : settings(std::move(settings_in)) {
    if (settings.output_file.empty()) settings.output_file = dir.file("out.txt");
    run_import(reporter, settings);
    output = read_file(settings.output_file);
  }
  // Has to live as long as the result does, because settings.output_file may point into it and a
  // test can open that file again after the import.
  TempDir dir;
  ImportSettings settings;
  RecordingReporter reporter;
  std::string output;
};

// Everything else stays at its default, and the tests lean on that: background is subtracted, and
// the normalisation is chosen by whether the slides give print-tip blocks.
ImportSettings settings_for(const std::string& targets, const std::string& x_sample) {
  ImportSettings settings;
  settings.targets_file = targets;
  settings.x_sample = x_sample;
  return settings;
}

// A final newline adds no empty last line, so a file of 400 spots gives exactly 402 lines: header,
// dye line and spots.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The first line where `actual` and `expected` differ, or empty.
std::string first_difference(const std::vector<std::string>& actual,
                             const std::vector<std::string>& expected) {
  for (std::size_t k = 0; k < std::max(actual.size(), expected.size()); ++k) {
    const std::string a = k < actual.size() ? actual[k] : "<none>";
    const std::string e = k < expected.size() ? expected[k] : "<none>";
    if (a != e)
      return "line " + std::to_string(k + 1) + ": got \"" + a + "\", expected \"" + e + "\"";
  }
  return {};
}

TEST(RunImport, SwirlWithoutNormalisationReproducesThePreparedFilesLineForLine) {
  struct Case {
    Background background;
    const char* prepared;
  };
  for (const Case& c : {Case{Background::subtract, "swirl/swirl_bgsub.txt"},
                        Case{Background::none, "swirl/swirl_fg.txt"}}) {
    SCOPED_TRACE(c.prepared);
    ImportSettings settings = settings_for(example_data_path("swirl/SwirlSample.txt"), "wild type");
    settings.normalisation = Normalisation::none;
    settings.background = c.background;
    const Imported run(settings);
    ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
    std::vector<std::string> lines = lines_of(run.output);
    // Guards both lines[1] and the erase below, which would be undefined on a shorter output.
    ASSERT_GE(lines.size(), 2u);
    // slides 1 and 3 carry wild type on Cy5, slides 2 and 4 on Cy3
    EXPECT_EQ(lines[1], "#dye-of-X:\tCy5\tCy3\tCy5\tCy3");
    // The prepared files have no dye line, so it is taken out before the comparison. A spot line
    // named in a reported difference therefore stands one line further down in the real output.
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(first_difference(lines, lines_of(read_file(example_data_path(c.prepared)))), "");
  }
}

TEST(RunImport, SwirlWithTheDefaultIsPrintTipNormalisedAndReadableByTheEngines) {
  const Imported run(settings_for(example_data_path("swirl/SwirlSample.txt"), "wild type"));
  const std::string log = run.reporter.verbose_log();
  ASSERT_FALSE(run.reporter.stop_requested()) << log;
  EXPECT_NE(log.find("swirl.1.spot: SPOT output, 8448 spots; X is Cy5\r\n"), std::string::npos);
  EXPECT_NE(log.find("Spot list fish.gal: 8448 spots, 16 print-tip blocks\r\n"), std::string::npos);
  EXPECT_NE(log.find("swirl.3.spot: 0 values not positive after background subtraction, written "
                     "as -\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Normalisation: printtip-loess\r\n"), std::string::npos);
  // One step of progress for each of the four slides.
  EXPECT_EQ(run.reporter.progress(), 4);

  std::FILE* stream = std::fopen(run.settings.output_file.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // The reader gets a reporter of its own, so that a complaint about the written file cannot be
  // confused with one from the import. Reading the file back also shows that the dye line is
  // understood, since dye_of_x must come out in slide order.
  RecordingReporter reader;
  ExpressionData data;
  read_expression_data(reader, stream, data);
  std::fclose(stream);
  ASSERT_FALSE(reader.stop_requested()) << reader.verbose_log();
  EXPECT_EQ(data.gene_count, 8448);
  EXPECT_EQ(data.dye_of_x, (std::vector<Dye>{Dye::cy5, Dye::cy3, Dye::cy5, Dye::cy3}));
  EXPECT_EQ(data.name_2[31], "GB3_Raldh2");  // the blank inside the name became "_"
}

TEST(RunImport, GenepixSlidesGiveIdsNamesFlagsAndPlaceHolders) {
  ImportSettings settings = settings_for(fixture_path("import/targets_gpr.txt"), "ref");
  settings.normalisation = Normalisation::none;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  // Gene f on slide b shows the arithmetic: Cy5 reads 1400 over a background of 100 and carries
  // ref, so X1 is 1300; Cy3 reads 2600 over 110, so Y1 is 2490. A flagged spot keeps its numbers
  // and gets X in the flag column of its own slide, while a value that is not positive, such as Y0
  // of A3, becomes a dash and is counted in the log.
  EXPECT_EQ(run.output,
            "ID Name X0 Y0 X1 Y1 F0 F1\n"
            "#dye-of-X:\tCy3\tCy5\n"
            "A1 gene_a 2150 1100 1900 1380 ok ok\n"
            "A2 gene_b 490 680 600 800 ok X\n"
            "A3 padded 400 - 360 220 ok ok\n"
            "A4 gene_d 4990 4800 3850 4240 ok ok\n"
            "A5 gene_e 260 250 290 240 X ok\n"
            "A6 gene_f 1210 2400 1300 2490 ok ok\n");
  const std::string log = run.reporter.verbose_log();
  EXPECT_NE(log.find("slide_a.gpr: GenePix results, 6 spots; X is Cy3\r\n"), std::string::npos);
  EXPECT_NE(log.find("slide_a.gpr: 1 values not positive after background subtraction, written "
                     "as -\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Spot list slide_a.gpr: 6 spots, 2 print-tip blocks\r\n"), std::string::npos);
}

TEST(RunImport, GenepixMeanForegroundAndNoBackgroundReadTheOtherColumns) {
  ImportSettings settings = settings_for(fixture_path("import/targets_gpr.txt"), "mut");
  settings.normalisation = Normalisation::none;
  // With no subtraction and no normalisation the numbers are the file's own, decimals included, as
  // 2350.25 shows. Slide b has the dyes swapped, so there X1 = 1525 is the Cy3 mean and Y1 = 2100
  // the Cy5 mean.
  settings.background = Background::none;
  settings.genepix_foreground = GenepixForeground::mean;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  // slide a: mut on Cy5, so X = F635 Mean, Y = F532 Mean
  EXPECT_EQ(lines_of(run.output)[2], "A1 gene_a 1250.5 2350.25 1525 2100 ok ok");
}

TEST(RunImport, GenericTablesReadTheirNamedColumns) {
  ImportSettings settings = settings_for(fixture_path("import/targets_generic.txt"), "ref");
  settings.normalisation = Normalisation::none;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  // These tables have no flags, so the output has no F columns at all, rather than columns filled
  // with ok.
  EXPECT_EQ(run.output,
            "ID Name X0 Y0 X1 Y1\n"
            "#dye-of-X:\tCy3\tCy3\n"
            "S1 one 800 900 900 1000\n"
            "S2 two 400.25 450.5 420 480\n"
            "S3 three 2500 1800 2400 1900\n"
            "S4 four 200 - 210 300\n");
  EXPECT_NE(run.reporter.verbose_log().find("slide_c.txt: generic table, 4 spots; X is Cy3\r\n"),
            std::string::npos);

  // The same table through other column names.
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  write_file(dir.file("s.txt"), "Spot\tCy5 fg\tCy3 fg\nS1\t100\t50\nS2\t200\t80\n");
  ImportSettings renamed = settings_for(dir.file("t.txt"), "mut");
  renamed.normalisation = Normalisation::none;
  renamed.background = Background::none;
  // No column of this table holds names, so the ID is written in both places, as in "S1 S1". X is
  // mut, which is on Cy5, so X0 = 100 comes from the column named as red.
  renamed.columns.id = "Spot";
  renamed.columns.red = "Cy5 fg";
  renamed.columns.green = "Cy3 fg";
  const Imported second(renamed);
  EXPECT_EQ(second.output, "ID Name X0 Y0\n#dye-of-X:\tCy5\nS1 S1 100 50\nS2 S2 200 80\n");
}

// A generic slide of `count` spots in two blocks whose red/green ratio follows a curve in
// intensity, and whose block 2 carries an extra offset.
std::string curved_slide(int count) {
  std::string text = "ID\tName\tBlock\tR\tG\n";
  for (int i = 0; i < count; ++i) {
    // Blocks alternate from spot to spot, so both cover the whole intensity range and the offset
    // of block 2 cannot pass for part of the intensity curve.
    const int block = i % 2 + 1;
    const double green = 100.0 * std::pow(1.01, i);
    // Four parts add up here: a dye bias of 0.8 common to all spots, a slow curve of up to 0.3,
    // the block offset of 0.5, and noise of at most 0.05. The limits in the normalisation test
    // follow from these sizes.
    const double log_ratio =
        0.8 + 0.3 * std::sin(i * 0.01) + (block == 2 ? 0.5 : 0.0) + 0.05 * std::sin(i * 7.3);
    const double red = green * std::exp2(log_ratio);
    text += "s" + std::to_string(i) + "\tn\t" + std::to_string(block) + "\t" + std::to_string(red) +
            "\t" + std::to_string(green) + "\n";
  }
  return text;
}

TEST(RunImport, NormalisationRemovesTheDyeCurveAndKeepsA) {
  struct Case {
    Normalisation method;
    double largest_m;  // what is left of M after the method, at most
  };
  // loess leaves the block offset (+-0.25) and the noise; print-tip loess the noise alone;
  // median one constant per slide, so the curve's +-0.3 as well.
  const Case cases[] = {{Normalisation::printtip_loess, 0.1},
                        {Normalisation::loess, 0.5},
                        {Normalisation::median, 0.7}};
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  write_file(dir.file("s.txt"), curved_slide(400));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(normalisation_word(c.method)));
    ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
    settings.background = Background::none;
    settings.normalisation = c.method;
    const Imported run(settings);
    ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
    const std::vector<std::string> lines = lines_of(run.output);
    ASSERT_EQ(lines.size(), 402u);
    double largest = 0.0;
    double m_sum = 0.0;
    for (int i = 0; i < 400; ++i) {
      std::istringstream fields(lines[2 + i]);
      std::string id, name;
      double x = 0.0, y = 0.0;
      fields >> id >> name >> x >> y;
      // Repeats the formulas of curved_slide to get the values before normalisation, so the two
      // places must change together. A method moves X and Y by opposite halves of the correction
      // in log2, which leaves their product, and so A, as it was.
      const double green = 100.0 * std::pow(1.01, i);  // X is ref on Cy3, green
      const double block = i % 2 + 1;
      const double red = green * std::exp2(0.8 + 0.3 * std::sin(i * 0.01) +
                                           (block == 2 ? 0.5 : 0.0) + 0.05 * std::sin(i * 7.3));
      // A is kept to single precision
      EXPECT_NEAR((std::log2(x) + std::log2(y)) / 2, (std::log2(green) + std::log2(red)) / 2, 1e-6);
      const double m = std::log2(y / x);
      largest = std::max(largest, std::fabs(m));
      m_sum += m;
    }
    EXPECT_LT(largest, c.largest_m);
    // The limit on the largest M alone would accept spots that all lean to one side. The mean
    // shows that the slide is centred: before normalisation it is above 1, from the bias of 0.8
    // and half the spots carrying 0.5 more.
    EXPECT_NEAR(m_sum / 400, 0.0, 0.1);
  }
}

TEST(RunImport, FlaggedSpotsTakeNoPartInTheCurveButFollowIt) {
  // Every spot has M = log2(Y/X) = 1 (give or take 0.05) but spot 10, an outlier at M = 5 that
  // GenePix flagged, and spot 20, one it did not flag, which the robustness weights must resist.
  // (Without the noise every residual but one is zero, and the method, as R's, then stops its
  // robustness iterations.)
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  std::string slide = "ID\tR\tG\tFlags\n";
  for (int i = 0; i < 40; ++i) {
    const double green = 100.0 * std::pow(1.1, i);
    const double log_ratio = (i == 10 || i == 20 ? 5.0 : 1.0) + 0.05 * std::sin(i * 7.3);
    slide += "s" + std::to_string(i) + "\t" + std::to_string(green * std::exp2(log_ratio)) + "\t" +
             std::to_string(green) + "\t" + (i == 10 ? "-100" : "0") + "\n";
  }
  write_file(dir.file("s.txt"), slide);
  ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
  // The normalisation stays automatic, and as the slide has no blocks this means one loess curve
  // for the whole slide.
  settings.background = Background::none;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  const std::vector<std::string> lines = lines_of(run.output);
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], "ID Name X0 Y0 F0");
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE("spot " + std::to_string(i));
    std::istringstream fields(lines[2 + i]);
    std::string id, name, flag;
    double x = 0.0, y = 0.0;
    fields >> id >> name >> x >> y >> flag;
    // The flag only keeps spot 10 out of the fit. The spot is still corrected and written: its M
    // of 5 less the curve's 1 leaves 4, the same as for the unflagged outlier, spot 20.
    EXPECT_EQ(flag, i == 10 ? "X" : "ok");
    // The curve stays at 1 within the noise, so what is left is the noise.
    EXPECT_NEAR(std::log2(y / x), i == 10 || i == 20 ? 4.0 : 0.0, 0.1);
  }
}

TEST(RunImport, FlaggedSpotsAreLeftOutOfTheMedian) {
  // Two good spots at M = 1 and three flagged at M = 3: the median is 1, not 3.
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  write_file(dir.file("s.txt"),
             "ID\tR\tG\tFlags\na\t200\t100\t0\nb\t400\t200\t0\nc\t800\t100\t-50\n"
             "d\t1600\t200\t-75\ne\t3200\t400\t-100\n");
  ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
  settings.background = Background::none;
  settings.normalisation = Normalisation::median;
  // Spot c goes in as X = 100, Y = 800 with M = 3 and comes out as 141.42136 and 565.6854 with M =
  // 2, so flagged spots are shifted by the slide's constant too. The flags -50, -75 and -100 are
  // all written as X.
  const Imported run(settings);
  // X * 2^(1/2), Y * 2^(-1/2): M falls by 1 and A stays; each value in the shortest text that
  // reads back as its single-precision number.
  EXPECT_EQ(run.output,
            "ID Name X0 Y0 F0\n#dye-of-X:\tCy3\n"
            "a a 141.42136 141.42136 ok\nb b 282.8427 282.8427 ok\n"
            "c c 141.42136 565.6854 X\nd d 282.8427 1131.3708 X\ne e 565.6854 2262.7417 X\n");
}

TEST(RunImport, SpotsThatSpotMarksBadAreFlaggedOnTheirSlideOnly) {
  // Two SPOT slides of three spots; the first marks its second spot bad. The second slide's
  // badspot column is all 0: its pair is written with flags, none of them set.
  TempDir dir;
  write_file(dir.file("t.txt"), "FileName\tCy3\tCy5\na.spot\tref\tmut\nb.spot\tmut\tref\n");
  // These columns hold neither IDs nor names, so the genes come from list.gal, the one array list
  // in the folder.
  const std::string header = "indexs\tRmean\tGmean\tmorphR\tmorphG\tbadspot\n";
  write_file(dir.file("a.spot"), header +
                                     "0\t110\t210\t10\t10\t0\n1\t310\t410\t10\t10\t1\n"
                                     "2\t510\t610\t10\t10\t0\n");
  write_file(dir.file("b.spot"), header +
                                     "0\t120\t220\t20\t20\t0\n1\t320\t420\t20\t20\t0\n"
                                     "2\t520\t620\t20\t20\t0\n");
  write_file(dir.file("list.gal"),
             "ATF\t1.0\n1\t5\n\"Type=GenePix ArrayList V1.0\"\nBlock\tRow\tColumn\tID\tName\n"
             "1\t1\t1\tg1\tone\n1\t1\t2\tg2\ttwo\n1\t1\t3\tg3\tthree\n");
  ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
  settings.normalisation = Normalisation::none;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  // For g1, slide a has ref on Cy3, so X0 is 210 - 10 = 200 and Y0 is 110 - 10 = 100. Slide b has
  // ref on Cy5, so X1 is 120 - 20 = 100 and Y1 is 220 - 20 = 200.
  EXPECT_EQ(run.output,
            "ID Name X0 Y0 X1 Y1 F0 F1\n#dye-of-X:\tCy3\tCy5\n"
            "g1 one 200 100 100 200 ok ok\ng2 two 400 300 300 400 X ok\n"
            "g3 three 600 500 500 600 ok ok\n");
}

TEST(RunImport, AutomaticNormalisationFallsBackToLoessWithoutBlocks) {
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  // There is no Block column, and that is what rules out print-tip loess here.
  write_file(dir.file("s.txt"), "ID\tR\tG\na\t100\t50\nb\t200\t80\nc\t400\t170\nd\t800\t300\n");
  ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
  settings.background = Background::none;
  const Imported run(settings);
  ASSERT_FALSE(run.reporter.stop_requested()) << run.reporter.verbose_log();
  EXPECT_NE(run.reporter.verbose_log().find("Normalisation: loess\r\n"), std::string::npos);
}

// Files for the failure cases: the GenePix fixture pair, one of them changed.
struct FailureCase {
  const char* what;
  std::string targets;  // empty: the fixture's targets table
  std::string slide_b;  // empty: the fixture's slide b
  Normalisation normalisation = Normalisation::automatic;
  // Looked up as a part of the log, so it may stop short of text that changes from run to run,
  // such as the path in the message about a missing slide file.
  std::string message;
};

// Changes the first occurrence only. The text `from` must be present: otherwise find gives npos
// and replace throws, so a fixture that no longer matches shows up at once instead of testing an
// unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(RunImport, FailuresNameTheSlideAndWhatIsWrong) {
  // The first slide sets the spot list that the others are held against, so the faults go into
  // slide b: A2 renamed to A9 is reported as spot 2, and the A6 row taken out as 5 spots against
  // 6.
  const std::string slide_b = read_file(fixture_path("import/slide_b.gpr"));
  const std::vector<FailureCase> cases = {
      {"a slide lacks the X sample",
       "FileName\tCy3\tCy5\nslide_a.gpr\tref\tmut\nslide_b.gpr\tmut\tother\n", "",
       Normalisation::automatic,
       "Error: Sample \"ref\" for channel X is missing: slide slide_b.gpr carries \"mut\" (Cy3) "
       "and \"other\" (Cy5)\r\n"},
      {"spot lists in another order", "", replaced(slide_b, "\"A2\"", "\"A9\""),
       Normalisation::automatic,
       "Error: slide_b.gpr: spot 2 is not the same spot as in slide_a.gpr (ID differs); all "
       "slides must list the same spots in the same order\r\n"},
      {"a spot fewer", "",
       replaced(slide_b, "2\t3\t1\t\"gene f\"\t\"A6\"\t1400\t1450\t100\t2600\t2700\t110\t0\r\n",
                ""),
       Normalisation::automatic, "Error: slide_b.gpr: lists 5 spots, slide_a.gpr 6\r\n"},
      {"unknown source", "", "Spot\tBrightness\nA1\t5\n", Normalisation::automatic,
       "Error: slide_b.gpr: not GenePix results or SPOT output, and no column \"R\" for a generic "
       "table (name its red (Cy5) foreground column)\r\n"},
      {"missing column", "", replaced(slide_b, "\"B532 Median\"", "\"B532 SD\""),
       Normalisation::automatic,
       "Error: slide_b.gpr (GenePix results) has no column \"B532 Median\"\r\n"},
      {"more slides than pairs",
       [] {
         std::string targets = "FileName\tCy3\tCy5\n";
         // One row more than the limit of 100. The rows can all name the same slide file, since it
         // is their number that is refused.
         for (int k = 0; k < 101; ++k) targets += "slide_a.gpr\tref\tmut\n";
         return targets;
       }(),
       "", Normalisation::automatic,
       "Error: the targets table lists 101 slides; a data file holds at most 100 pairs\r\n"},
      {"missing slide file", "FileName\tCy3\tCy5\nslide_a.gpr\tref\tmut\nnone.gpr\tmut\tref\n", "",
       Normalisation::automatic, "Error: none.gpr: cannot open '"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("targets.txt"),
               c.targets.empty() ? read_file(fixture_path("import/targets_gpr.txt")) : c.targets);
    write_file(dir.file("slide_a.gpr"), read_file(fixture_path("import/slide_a.gpr")));
    write_file(dir.file("slide_b.gpr"), c.slide_b.empty() ? slide_b : c.slide_b);
    // An earlier result is put in place so that the checks below can tell whether a failed import
    // touches it.
    write_file(dir.file("out.txt"), "previous\n");
    ImportSettings settings = settings_for(dir.file("targets.txt"), "ref");
    settings.output_file = dir.file("out.txt");
    settings.normalisation = c.normalisation;
    RecordingReporter reporter;
    run_import(reporter, settings);
    EXPECT_TRUE(reporter.stop_requested());
    const std::string log = reporter.verbose_log();
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(read_file(dir.file("out.txt")), "previous\n");
    // The four entries are the targets table, the two slides and the old output, so a partly
    // written or temporary file left in the folder would be noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
  }
}

TEST(RunImport, PrintTipNormalisationWithoutBlocksAndOutputOverAnInputFail) {
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  const std::string slide = "ID\tR\tG\na\t100\t50\nb\t200\t80\nc\t400\t170\nd\t800\t300\n";
  write_file(dir.file("s.txt"), slide);
  {
    ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
    settings.background = Background::none;
    settings.normalisation = Normalisation::printtip_loess;
    settings.output_file = dir.file("out.txt");
    RecordingReporter reporter;
    run_import(reporter, settings);
    // Compares everything from the first "Error" to the end of the log, so nothing may follow the
    // message. With no error in the log, find gives npos and substr throws, which fails the test
    // as well.
    EXPECT_EQ(reporter.verbose_log().substr(reporter.verbose_log().find("Error")),
              "Error: printtip-loess needs the print-tip block of every spot, and s.txt gives "
              "none; choose loess instead\r\n");
    EXPECT_FALSE(fs::exists(dir.file("out.txt")));
  }
  {
    ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
    settings.background = Background::none;
    // The extra "." makes this path differ in spelling from the slide's while naming the same
    // file, so comparing the two as plain text would not catch the clash.
    settings.output_file = dir.path() / "." / "s.txt";
    RecordingReporter reporter;
    run_import(reporter, settings);
    EXPECT_NE(reporter.verbose_log().find("Error: the output file '" + settings.output_file +
                                          "' is slide s.txt; choose another name\r\n"),
              std::string::npos)
        << reporter.verbose_log();
    EXPECT_EQ(read_file(dir.file("s.txt")), slide);
  }
}

TEST(RunImport, SpotListComesFromTheOneArrayListBesideTheTargets) {
  TempDir dir;
  write_file(dir.file("t.txt"), "File\tCy3\tCy5\ns.txt\tref\tmut\n");
  write_file(dir.file("s.txt"), "R\tG\n100\t50\n200\t80\n");
  // All three runs below share these settings. Each writes into its own folder, so between runs
  // this folder changes only by the array lists added to it.
  ImportSettings settings = settings_for(dir.file("t.txt"), "ref");
  settings.background = Background::none;
  settings.normalisation = Normalisation::none;
  {
    const Imported run(settings);
    EXPECT_NE(run.reporter.verbose_log().find(
                  "Error: slide s.txt has no spot IDs or names, and no array list (.gal) lies "
                  "beside the targets table; name one as the spot list\r\n"),
              std::string::npos)
        << run.reporter.verbose_log();
  }
  // The two spots cover both name rules: the blank in "first one" becomes an underscore, and the
  // empty name of g2 becomes a dash, which keeps the number of fields in the line the same.
  const std::string gal =
      "ATF\t1.0\n2\t5\n\"Type=GenePix ArrayList V1.0\"\n\"BlockCount=1\"\n"
      "\"Block\"\t\"Row\"\t\"Column\"\t\"ID\"\t\"Name\"\n1\t1\t1\tg1\tfirst one\n1\t1\t2\tg2\t\n";
  write_file(dir.file("a.gal"), gal);
  {
    const Imported run(settings);
    EXPECT_EQ(run.output, "ID Name X0 Y0\n#dye-of-X:\tCy3\ng1 first_one 50 100\ng2 - 80 200\n")
        << run.reporter.verbose_log();
  }
  // The second list has the same content as the first and is still refused: the choice goes by the
  // number of lists, not by whether they agree.
  write_file(dir.file("b.gal"), gal);
  {
    const Imported run(settings);
    EXPECT_NE(run.reporter.verbose_log().find("Error: several array lists lie beside the targets "
                                              "table (a.gal, b.gal); name the one to use as the "
                                              "spot list\r\n"),
              std::string::npos);
  }
}

// Stops the import as the first log line holding `trigger` arrives, as Abort does.
class StoppingReporter : public RecordingReporter {
 public:
  explicit StoppingReporter(std::string trigger) : trigger_(std::move(trigger)) {}
  void append_verbose(const std::string& text) override {
    // The line is logged before the stop is requested, so the log still holds the trigger. The
    // trigger must lie within a single appended text, and the test on stop_requested() keeps the
    // stop from being requested twice.
    RecordingReporter::append_verbose(text);
    if (!stop_requested() && text.find(trigger_) != std::string::npos) request_stop();
  }

 private:
  std::string trigger_;
};

TEST(RunImport, AStopEndsTheImportAtTheNextSlideWithoutAFileOrAMessage) {
  struct StopCase {
    const char* trigger;  // the log line after which the stop comes
    const char* reached;  // the step that was under way: done for one slide only
    const char* not_reached;
  };
  const StopCase cases[] = {
      // While the slides are read: the next one is not.
      {"swirl.1.spot: SPOT output", "SPOT output", "swirl.2.spot"},
      // While they are normalised: the next one is not.
      {"values not positive", "values not positive", "Normalisation:"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.trigger);
    TempDir dir;
    ImportSettings settings = settings_for(example_data_path("swirl/SwirlSample.txt"), "wild type");
    settings.output_file = dir.file("out.txt");
    write_file(settings.output_file, "previous\n");
    StoppingReporter reporter(c.trigger);
    // A stop makes run_import return false, as a failure does. What sets it apart is the cause
    // kAborted and a log without any "Error".
    EXPECT_FALSE(run_import(reporter, settings));
    const std::string log = reporter.verbose_log();
    EXPECT_EQ(reporter.stop_reason().cause, StatusReporter::StopCause::kAborted) << log;
    const std::size_t first = log.find(c.reached);
    EXPECT_NE(first, std::string::npos) << log;
    // The search resumes just past the first hit, so a second slide going through the same step
    // would be found.
    EXPECT_EQ(log.find(c.reached, first + 1), std::string::npos) << log;  // one slide only
    EXPECT_EQ(log.find(c.not_reached), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // The earlier output survives a stop in either phase, reading or normalising.
    EXPECT_EQ(read_file(settings.output_file), "previous\n");
  }
  // Unstopped, the import says it wrote the file.
  RecordingReporter reporter;
  TempDir dir;
  ImportSettings settings = settings_for(example_data_path("swirl/SwirlSample.txt"), "wild type");
  settings.normalisation = Normalisation::none;
  settings.output_file = dir.file("out.txt");
  EXPECT_TRUE(run_import(reporter, settings)) << reporter.verbose_log();
}

}  // namespace
