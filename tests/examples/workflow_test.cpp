// The example workflow of examples/workflow/, run by Snakemake in a scratch folder on two small
// experiments: one imported from scanner slides, one a prepared data file holding the same
// numbers. Snakemake is a large install, so these tests skip, saying so, where it is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kSnakefile = std::string(ORLO_DUK_EXAMPLES_DIR) + "/workflow/Snakefile";
const std::string kClusterProfile =
    std::string(ORLO_DUK_EXAMPLES_DIR) + "/workflow/profiles/cluster";

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// The values of one named column of a tab-separated table with a header.
std::vector<std::string> column_of(const std::string& table, const std::string& name) {
  const std::vector<std::string> lines = split(table, '\n');
  if (lines.empty()) return {};
  const std::vector<std::string> header = split(lines[0], '\t');
  std::size_t k = 0;
  while (k < header.size() && header[k] != name) ++k;
  std::vector<std::string> values;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = split(lines[i], '\t');
    values.push_back(k < fields.size() ? fields[k] : "(no such column)");
  }
  return values;
}

class Workflow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("snakemake --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "snakemake is not installed (apt-get install snakemake): the example "
                      "workflow of examples/workflow/ is not tested";
    }
  }

  // Runs snakemake on the example's Snakefile in the scratch folder with `config` as its
  // configuration; the exit status, and the output in `log` for the failure messages.
  int snakemake(const std::string& config, const std::string& options = "") {
    write_file(dir.file("config.yaml"), config);
    const std::string command = "cd '" + dir.path().string() + "' && snakemake --snakefile '" +
                                kSnakefile + "' --configfile config.yaml --cores 2 " + options +
                                " > snakemake.log 2>&1";
    const int status = std::system(command.c_str());
    log = read_file(dir.file("snakemake.log"));
    return status;
  }

  // A simulated data file of 300 genes x 2 pairs, and the same numbers as two scanner slides in
  // the generic table form, a dye swap: "ref" is on Cy3 (green) on slide 0 and on Cy5 on slide 1.
  // The additive error is small, so that no value is negative and the import keeps them all.
  void write_experiments() {
    const CliResult simulated =
        run_orlo_duk({"simulate", "sim.txt", "--genes", "300", "--replicates", "2", "--seed", "7",
                      "--params", "0.15,0.15,0.5,1,1"},
                     dir.path());
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    const std::vector<std::string> lines = split(read_file(dir.file("sim.txt")), '\n');
    std::string slide[2] = {"ID\tName\tG\tR\n", "ID\tName\tR\tG\n"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::istringstream fields(lines[i]);
      std::string id, name, x0, y0, x1, y1;
      fields >> id >> name >> x0 >> y0 >> x1 >> y1;
      slide[0] += id + "\t" + name + "\t" + x0 + "\t" + y0 + "\n";
      slide[1] += id + "\t" + name + "\t" + x1 + "\t" + y1 + "\n";
    }
    fs::create_directory(dir.path() / "slides");
    write_file(dir.file("slides/slide_0.txt"), slide[0]);
    write_file(dir.file("slides/slide_1.txt"), slide[1]);
    write_file(dir.file("slides/targets.txt"),
               "FileName\tCy3\tCy5\nslide_0.txt\tref\tmut\nslide_1.txt\tmut\tref\n");
  }

  std::string config_of(const std::string& experiments) const {
    return "orlo_duk: '" + std::string(ORLO_DUK_CLI_PATH) + "'\nresults: results\nexperiments:\n" +
           experiments;
  }

  const std::string imported_and_prepared =
      "  imported:\n"
      "    targets: slides/targets.txt\n"
      "    x: ref\n"
      "    background: none\n"
      "    normalise: none\n"
      "  prepared:\n"
      "    data: sim.txt\n";

  TempDir dir;
  std::string log;
};

TEST_F(Workflow, ImportsAndAnalysesEveryExperimentAndJoinsTheirTablesUnderTheExperimentsName) {
  write_experiments();
  ASSERT_EQ(snakemake(config_of(imported_and_prepared)), 0) << log;

  std::string expected_joined;
  std::vector<std::string> lambda_of[2];
  const char* const names[2] = {"imported", "prepared"};
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(names[e]);
    const std::string base = dir.file("results/") + names[e] + "/" + names[e];
    for (const char* suffix : {".txt", ".mod", ".sig"}) EXPECT_TRUE(fs::exists(base + suffix));
    const std::string table = read_file(base + ".tsv");
    const std::vector<std::string> lines = split(table, '\n');
    ASSERT_EQ(lines.size(), 301u) << table.substr(0, 300);
    if (e == 0) expected_joined = "experiment\t" + lines[0] + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
      expected_joined += std::string(names[e]) + "\t" + lines[i] + "\n";
    }
    lambda_of[e] = column_of(table, "lambda");
  }
  EXPECT_EQ(read_file(dir.file("results/all-experiments.tsv")), expected_joined);
  // The import was given x, background and normalisation: with them it gives back the numbers
  // of the prepared file, so DUK finds the same lambda for every gene.
  EXPECT_EQ(lambda_of[0], lambda_of[1]);
  EXPECT_NE(read_file(dir.file("results/imported/imported.txt")).find("#dye-of-X:\tCy3\tCy5\n"),
            std::string::npos);
}

TEST_F(Workflow, AFailedExperimentFailsTheWorkflowAndLeavesNoJoinedTable) {
  write_experiments();
  write_file(dir.file("broken.txt"), "ID Name A B\ng1 n1 100 200\n");
  const int status =
      snakemake(config_of("  prepared:\n    data: sim.txt\n"
                          "  broken:\n    data: broken.txt\n"));
  EXPECT_NE(status, 0) << log;
  EXPECT_FALSE(fs::exists(dir.path() / "results/all-experiments.tsv"));
  EXPECT_NE(read_file(dir.file("results/broken/run.log")).find("No X0 column in data file"),
            std::string::npos);
}

TEST_F(Workflow, ClusterProfileOfTheExampleIsAcceptedInADryRun) {
  write_experiments();
  ASSERT_EQ(snakemake(config_of(imported_and_prepared), "--profile '" + kClusterProfile + "' -n"),
            0)
      << log;
  EXPECT_NE(log.find("analyse"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir.path() / "results"));
}

}  // namespace
