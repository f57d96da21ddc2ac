/*
 * Writes a simulated experiment to disk, runs both engines on it, then reads their files back and
 * prints the top genes beside the simulated truth. run_demo settles the folder and fills one
 * RunSettings, whose file names carry the data from write_simulation through run_with_console to
 * print_summary. The engines' results return only as text: the model file gives the fitted
 * parameters, and the output file passes through parse_significance_output and top_by_lambda. The
 * truth is not read back but simulated again from the same settings, so these must not change
 * between the two calls.
 */
#include "cli/demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "cli/option_checks.h"
#include "cli/run_command.h"
#include "data/line_kind.h"
#include "run/file_naming.h"
#include "simulation/simulate.h"

namespace fs = std::filesystem;

namespace {

// Small enough that both engines finish in seconds, large enough that the error model is
// well determined.
constexpr int kDemoGenes = 1000;
// kDemoFooter in cli/help_text.h quotes the gene count, this number and the top count as plain
// text, so a change here needs the same change there.
constexpr int kDemoReplicates = 4;
constexpr std::size_t kDemoTopCount = 10;
constexpr const char* kDemoDataName = "demo.txt";

// Runs of blanks and tabs count as one separator, so an empty field leaves no entry: "a  b " gives
// two fields. Positions counted from the front can therefore shift when a field is empty.
std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

// The lines of a text, each with its line end ("\n", "\r\n" or a lone "\r").
std::vector<std::string_view> split_lines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.emplace_back(text.data() + start, i + 1 - start);
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.data() + start, text.size() - start);
  return lines;
}

// A file that cannot be opened gives an empty text, just as an empty file does, and the readers
// below turn that into no values or no rows. Binary mode keeps the line ends as they are for
// split_lines.
std::string read_whole_file(const std::string& path) {
  std::string text;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  std::fclose(stream);
  return text;
}

// The five values of a model file: line 1 holds titles, the numbers follow.
std::vector<double> read_model_values(const std::string& path) {
  const std::string text = read_whole_file(path);
  std::vector<double> values;
  // The cut falls on the line end itself, which the stream then skips as white space, so "\n",
  // "\r\n" and "\r" all work. A text without a line end has no numbers to offer.
  const std::size_t first_line_end = text.find_first_of("\r\n");
  if (first_line_end == std::string::npos) return values;
  std::istringstream numbers(text.substr(first_line_end));
  double value;
  while (values.size() < 5 && numbers >> value) values.push_back(value);
  return values;
}

// Prints as many columns as there are values, so a model file that yielded fewer than five gives a
// shorter row. The order must be that of the header line in print_summary.
void print_model_row(const char* label, const std::vector<double>& values) {
  std::printf("  %-16s", label);
  for (double value : values) std::printf(" %12.5f", value);
  std::printf("\n");
}

void print_summary(const SimulationSettings& simulation, const RunSettings& settings,
                   const std::vector<SimulatedGene>& genes) {
  int changed_count = 0;
  // Maps an ID to its gene by pointer into genes, which must stay alive and unmoved while the
  // table is printed. Should an ID occur twice, the later gene wins.
  std::map<std::string, const SimulatedGene*> truth;
  for (const SimulatedGene& gene : genes) {
    truth[gene.id] = &gene;
    if (gene.changed) ++changed_count;
  }

  std::printf(
      "\nSimulated %d genes with %d replicates; in %d of them the Y mean differs from\n"
      "the X mean by a factor of 2 to 8 (up or down).\n\n",
      simulation.gene_count, simulation.replicate_count, changed_count);
  std::printf("Files:\n");
  std::printf("  data    %s\n", settings.data_file.c_str());
  std::printf("  truth   %s\n", truth_file_name(settings.data_file).c_str());
  std::printf("  model   %s\n", settings.model_file.c_str());
  std::printf("  output  %s\n", settings.output_file.c_str());
  std::printf("  table   %s\n\n",
              propose_table_file(settings.output_file, settings.data_file).c_str());

  const SimulatedErrorModel& model = simulation.model;
  std::printf("  %-16s %12s %12s %12s %12s %12s\n", "error model", "sigma_eps_x", "sigma_eps_y",
              "rho_eps", "sigma_del_x", "sigma_del_y");
  print_model_row("simulated", {model.sigma_eps_x, model.sigma_eps_y, model.rho_eps,
                                model.sigma_del_x, model.sigma_del_y});
  print_model_row("fitted by ORLO", read_model_values(settings.model_file));

  const std::vector<SignificanceRow> top = top_by_lambda(
      parse_significance_output(read_whole_file(settings.output_file)), kDemoTopCount);
  std::printf("\nThe %zu genes with the largest lambda:\n", top.size());
  std::printf("  %4s  %-8s %10s %10s %12s %10s  %s  %s\n", "rank", "ID", "mu_X", "mu_Y", "lambda",
              "muRATIO", "T", "truly changed");
  int truly_changed = 0;
  for (std::size_t rank = 0; rank < top.size(); ++rank) {
    const SignificanceRow& row = top[rank];
    const auto found = truth.find(row.id);
    std::string verdict = "unknown gene";
    if (found != truth.end()) {
      const SimulatedGene& gene = *found->second;
      char text[64];
      // By the simulate help, this fold is Y over X while muRATIO is X over Y, so the signs
      // oppose: a fold of +2 goes with a muRATIO near log10(1/4) = -0.60.
      std::snprintf(text, sizeof text, "yes (log2 fold %+.2f)", gene.log2_fold);
      verdict = gene.changed ? text : "no";
      if (gene.changed) ++truly_changed;
    }
    std::printf("  %4zu  %-8s %10.2f %10.2f %12.6f %10.4f  %c  %s\n", rank + 1, row.id.c_str(),
                row.mu_x, row.mu_y, row.lambda, row.mu_ratio, row.flag, verdict.c_str());
  }
  std::printf("\n%d of these %zu are truly changed; %s lists every gene.\n", truly_changed,
              top.size(), truth_file_name(settings.data_file).c_str());
}

}  // namespace

std::vector<SignificanceRow> parse_significance_output(const std::string& text) {
  std::vector<SignificanceRow> rows;
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t n = 1; n < lines.size(); ++n) {  // line 0 is the header
    if (classify_line(lines[n]) != LineKind::data) continue;
    const std::string_view line = without_line_end(lines[n]);
    // Without this test, a line without a result whose last four values are numbers could pass for
    // a row, its closing "-" being read as the flag.
    if (line.ends_with(" - ")) continue;
    const std::vector<std::string> fields = split_fields(line);
    if (fields.size() < 6) continue;
    // Counting from the end makes the number of replicates irrelevant. With four pairs, two names
    // and eight intensities precede the results, so there are 15 fields, last is 14 and mu_X is
    // field 10.
    const std::size_t last = fields.size() - 1;
    const auto mu_x = parse_number(fields[last - 4]);
    const auto mu_y = parse_number(fields[last - 3]);
    const auto lambda = parse_number(fields[last - 2]);
    const auto mu_ratio = parse_number(fields[last - 1]);
    if (!mu_x || !mu_y || !lambda || !mu_ratio || fields[last].size() != 1) continue;
    rows.push_back({fields[0], *mu_x, *mu_y, *lambda, *mu_ratio, fields[last][0]});
  }
  return rows;
}

std::vector<SignificanceRow> top_by_lambda(std::vector<SignificanceRow> rows, std::size_t count) {
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const SignificanceRow& a, const SignificanceRow& b) { return a.lambda > b.lambda; });
  // The guard matters because resize also lengthens: three rows with a count of 10 would gain
  // seven empty ones.
  if (rows.size() > count) rows.resize(count);
  return rows;
}

// Only picks a name, relative to the current directory; run_demo creates the folder. The first
// free number is taken, so with orlo-duk-demo and orlo-duk-demo-3 present the answer is
// orlo-duk-demo-2.
std::string fresh_demo_folder() {
  const std::string base = "orlo-duk-demo";
  std::error_code error;
  if (!fs::exists(base, error)) return base;
  for (int suffix = 2;; ++suffix) {
    const std::string candidate = base + "-" + std::to_string(suffix);
    if (!fs::exists(candidate, error)) return candidate;
  }
}

int run_demo(const std::string& requested_folder, bool quiet) {
  const std::string folder = requested_folder.empty() ? fresh_demo_folder() : requested_folder;
  std::error_code error;
  std::string problem;
  // create_directories also returns false for a folder that already exists, so the error code
  // decides and not the result. An existing folder is thus accepted.
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    problem = "DIR '" + folder + "' is not a directory";
  } else if (fs::create_directories(folder, error); error) {
    problem = "DIR '" + folder + "' cannot be created: " + error.message();
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "orlo-duk demo: %s\nRun 'orlo-duk demo --help' for more information.\n",
                 problem.c_str());
    return 2;
  }

  SimulationSettings simulation;
  simulation.gene_count = kDemoGenes;
  simulation.replicate_count = kDemoReplicates;
  RunSettings settings;
  settings.data_file = (fs::path(folder) / kDemoDataName).string();
  // Must come before the two proposals, which build demo.mod and demo.sig from this base name.
  settings.data_base_name = base_name_of(settings.data_file);
  settings.model_file = propose_model_file(settings.data_base_name, settings.data_file);
  settings.output_file = propose_output_file(settings.data_base_name, settings.data_file);

  // An empty string means success; any other text is the message to show.
  if (const std::string failure = write_simulation(simulation, settings.data_file);
      !failure.empty()) {
    std::fprintf(stderr, "orlo-duk demo: %s\n", failure.c_str());
    return 1;
  }
  const int status = run_with_console(settings, quiet);
  if (status != 0) {
    std::fprintf(stderr, "orlo-duk demo: the run failed; its files are in %s\n", folder.c_str());
    return status;
  }
  print_summary(simulation, settings, simulate_genes(simulation));
  return 0;
}
