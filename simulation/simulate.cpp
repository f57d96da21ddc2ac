/*
 * Builds a synthetic two-channel data set with known true means and writes it as an expression
 * file plus a truth table. write_simulation drives it: settings are checked, genes are drawn in
 * memory, then each text is formatted and written. A single PortableRandom, seeded once, is passed
 * by reference through the samplers, so the sequence of draws is shared state: adding, dropping or
 * reordering a draw changes the values that follow for the same seed. simulate_genes does not
 * check its settings itself and relies on simulation_settings_problem having passed them.
 */
#include "simulation/simulate.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "data/dye_orientation.h"
#include "run/atomic_output_file.h"
#include "simulation/portable_random.h"

namespace {

constexpr double kLn2 = 0.69314718055994530942;

std::string format_value(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Pads to at least five digits: 7 with prefix "G" gives "G00007", while 123456 simply widens to
// "G123456".
std::string numbered(const char* prefix, int number) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%05d", prefix, number);
  return text;
}

// Which genes change: a partial Fisher-Yates shuffle picks exactly `count` of them.
std::vector<bool> pick_changed_genes(int gene_count, int count, PortableRandom& random) {
  std::vector<int> order(gene_count);
  std::iota(order.begin(), order.end(), 0);
  std::vector<bool> changed(gene_count, false);
  // Positions before k hold the genes already picked, so drawing from k onwards can never pick one
  // twice. With 5 genes and k = 1, below(4) yields 0 to 3 and pick is 1 to 4. count must not
  // exceed gene_count, or below would be asked for a bound of 0.
  for (int k = 0; k < count; ++k) {
    const auto pick =
        k + static_cast<int>(random.below(static_cast<std::uint64_t>(gene_count - k)));
    std::swap(order[k], order[pick]);
    changed[order[k]] = true;
  }
  return changed;
}

// Gamma(shape, 1) by Marsaglia and Tsang's squeeze; a shape below 1 is boosted by U^(1/shape).
double gamma_draw(double shape, PortableRandom& random) {
  // The recursion goes one level deep, because shape + 1 is at least 1. The uniform for the boost
  // is drawn before the gamma value, and 1 - uniform() lies in (0, 1], which keeps zero out of the
  // logarithm.
  if (shape < 1.0) {
    const double boost = portable_exp(portable_log(1.0 - random.uniform()) / shape);
    return gamma_draw(shape + 1.0, random) * boost;
  }
  const double d = shape - 1.0 / 3.0;
  const double c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    const double z = random.normal();
    const double root = 1.0 + c * z;
    // Rejected before cubing: portable_log(v) below needs a positive v.
    if (root <= 0.0) continue;
    const double v = root * root * root;
    const double u = 1.0 - random.uniform();  // in (0, 1], so its logarithm exists
    // Compares in logarithms to decide acceptance. At z = 0, v is 1 and the right side is 0, so
    // any u below 1 is accepted; a rejected pair is dropped and both numbers are drawn afresh.
    if (portable_log(u) < 0.5 * z * z + d - d * v + d * portable_log(v)) return d * v;
  }
}

// Chi-square with df degrees of freedom is twice a Gamma(df / 2, 1) value, so df below 2 takes the
// boosted branch of gamma_draw.
double chi_square_draw(double df, PortableRandom& random) {
  return 2.0 * gamma_draw(df / 2.0, random);
}

// Student t with df degrees of freedom, scaled to unit variance when that exists.
double t_draw(double df, PortableRandom& random) {
  const double z = random.normal();
  const double t = z / std::sqrt(chi_square_draw(df, random) / df);
  // The variance of Student t is df / (df - 2), so df = 4 has variance 2 and is multiplied by
  // sqrt(2 / 4), about 0.707. At df of 2 or less there is no finite variance to scale by, and t is
  // returned as drawn.
  return df > 2.0 ? t * std::sqrt((df - 2.0) / df) : t;
}

// Written whole or not at all, like every output of a run: a full disk leaves no cut-off file.
std::string write_text_file(const std::string& path, const std::string& text) {
  AtomicOutputFile file;
  if (file.open(path)) {
    std::fwrite(text.data(), 1, text.size(), file.stream());
    // Only a successful commit returns the empty string that means success; a failed open or
    // commit falls through to the message.
    if (file.commit()) return {};
  }
  return "cannot write '" + path + "': " + file.error();
}

}  // namespace

std::string simulation_settings_problem(const SimulationSettings& settings) {
  const SimulatedErrorModel& model = settings.model;
  if (settings.gene_count < 1) return "the number of genes must be at least 1";
  if (settings.replicate_count < 1 || settings.replicate_count > kMaxSimulatedReplicates)
    return "the number of replicates must be from 1 to " + std::to_string(kMaxSimulatedReplicates);
  // The floating-point checks are written as negated ranges so that a NaN, which fails every
  // comparison, is refused as well.
  if (!(settings.de_fraction >= 0.0 && settings.de_fraction <= 1.0))
    return "the fraction of changed genes must be from 0 to 1";
  if (!(model.sigma_eps_x >= 0.0 && model.sigma_eps_y >= 0.0 && model.sigma_del_x >= 0.0 &&
        model.sigma_del_y >= 0.0))
    return "the standard deviations must not be negative";
  if (!(model.rho_eps >= -1.0 && model.rho_eps <= 1.0))
    return "the correlation must be from -1 to 1";
  if (!(settings.min_mean > 0.0 && settings.min_mean <= settings.max_mean &&
        settings.max_mean < 1e300))
    return "the range of the means must be positive and ordered";
  if (!(settings.min_log2_fold >= 0.0 && settings.min_log2_fold <= settings.max_log2_fold &&
        settings.max_log2_fold <= 100.0))
    return "the range of the fold changes must be ordered, from 0 to 100";
  if (!(settings.d0 > 0.0 && settings.d0 <= 1e6))
    return "the prior degrees of freedom d0 must be above 0 and at most 1e6";
  if (!(settings.s0 >= 0.0 && settings.s0 <= 10.0))
    return "the log2 standard deviation s0 must be from 0 to 10";
  if (!(settings.t_df > 0.0 && settings.t_df <= 1e6))
    return "the t degrees of freedom must be above 0 and at most 1e6";
  return {};
}

std::vector<SimulatedGene> simulate_genes(const SimulationSettings& settings) {
  PortableRandom random(settings.seed);
  const SimulatedErrorModel& model = settings.model;
  const int gene_count = settings.gene_count;
  // Rounds halves up: a fraction of 0.25 of 10 genes gives floor(3.0) = 3 changed genes.
  const int changed_count = static_cast<int>(std::floor(settings.de_fraction * gene_count + 0.5));
  // The shuffle uses the generator before any gene does, so a different changed_count also shifts
  // the draws behind the means and replicates.
  const std::vector<bool> changed = pick_changed_genes(gene_count, changed_count, random);

  const double log_min = portable_log(settings.min_mean);
  const double log_span = portable_log(settings.max_mean) - log_min;
  const double rho_complement = std::sqrt(1.0 - model.rho_eps * model.rho_eps);

  std::vector<SimulatedGene> genes(gene_count);
  for (int i = 0; i < gene_count; ++i) {
    SimulatedGene& gene = genes[i];
    gene.id = numbered("G", i + 1);
    gene.name = numbered("gene", i + 1);

    // True means: the draws come in a fixed order per gene, so a seed fixes every digit.
    gene.mu_x = portable_exp(log_min + random.uniform() * log_span);
    gene.changed = changed[i];
    if (gene.changed) {
      // With the range 1 to 3, a uniform of 0.25 gives a magnitude of 1.5, and mu_y is mu_x times
      // or divided by about 2.83. Unchanged genes skip both draws.
      const double magnitude = settings.min_log2_fold +
                               random.uniform() * (settings.max_log2_fold - settings.min_log2_fold);
      gene.log2_fold = random.uniform() < 0.5 ? -magnitude : magnitude;
      gene.mu_y = gene.mu_x * portable_exp(gene.log2_fold * kLn2);
    } else {
      gene.mu_y = gene.mu_x;
    }

    gene.x.resize(settings.replicate_count);
    gene.y.resize(settings.replicate_count);
    if (settings.family == ErrorFamily::log_variance) {
      // One variance per gene, then independent log-normal scatter in each channel. Exponents
      // beyond the portable exp's range are cut at +-500 in natural-log units.
      const double variance =
          settings.s0 * settings.s0 * settings.d0 / chi_square_draw(settings.d0, random);
      // The deviation is in log2 units; kLn2 in scatter converts it for the natural exponential.
      // With s0 = 0.3 and d0 = 4, a chi-square draw of 4 gives variance 0.09 and sd 0.3.
      const double sd = std::sqrt(variance);
      auto scatter = [&random, sd](double mean) {
        const double exponent = std::clamp(random.normal() * sd * kLn2, -500.0, 500.0);
        return mean * portable_exp(exponent);
      };
      for (int j = 0; j < settings.replicate_count; ++j) {
        gene.x[j] = scatter(gene.mu_x);
        gene.y[j] = scatter(gene.mu_y);
      }
      continue;
    }
    // Replicates from the error model: z1 is shared by the two multiplicative errors, which
    // gives them the correlation rho_eps; the additive errors are independent (rho_del = 0).
    const bool heavy = settings.family == ErrorFamily::t;
    auto draw = [&random, heavy, &settings] {
      return heavy ? t_draw(settings.t_df, random) : random.normal();
    };
    for (int j = 0; j < settings.replicate_count; ++j) {
      // Four separate statements fix the order of the draws; inside one expression the compiler
      // could choose the order of evaluation.
      const double z1 = draw();
      const double z2 = draw();
      const double z3 = draw();
      const double z4 = draw();
      // Values are not clipped at zero: a mean of 30 with sigma_del_x = 30, z1 = 0 and z3 = -2
      // gives -30.
      gene.x[j] = gene.mu_x + gene.mu_x * model.sigma_eps_x * z1 + model.sigma_del_x * z3;
      // The weights keep unit variance: rho_eps = 0.5 mixes 0.5 z1 with about 0.866 z2, and 0.25 +
      // 0.75 = 1.
      gene.y[j] = gene.mu_y +
                  gene.mu_y * model.sigma_eps_y * (model.rho_eps * z1 + rho_complement * z2) +
                  model.sigma_del_y * z4;
    }
  }
  return genes;
}

std::string format_expression_data(const std::vector<SimulatedGene>& genes, bool dye_swaps) {
  // The first gene sets the number of header columns, so all genes must carry equally many
  // replicates for the rows to match.
  const std::size_t replicates = genes.empty() ? 0 : genes.front().x.size();
  std::string text = "ID Name";
  for (std::size_t j = 0; j < replicates; ++j)
    text += " X" + std::to_string(j) + " Y" + std::to_string(j);
  text += '\n';
  if (dye_swaps && replicates > 0) {
    std::vector<Dye> dyes(replicates);
    for (std::size_t j = 0; j < replicates; ++j) dyes[j] = j % 2 == 0 ? Dye::cy3 : Dye::cy5;
    text += dye_line(dyes) + '\n';
  }
  for (const SimulatedGene& gene : genes) {
    text += gene.id + ' ' + gene.name;
    for (std::size_t j = 0; j < gene.x.size(); ++j)
      text += ' ' + format_value(gene.x[j]) + ' ' + format_value(gene.y[j]);
    text += '\n';
  }
  return text;
}

std::string format_truth_table(const std::vector<SimulatedGene>& genes) {
  std::string text = "ID\tName\tmu_x\tmu_y\tchanged\tlog2_fold\n";
  for (const SimulatedGene& gene : genes) {
    char fold[64];
    std::snprintf(fold, sizeof fold, "%.4f", gene.log2_fold);
    text += gene.id + '\t' + gene.name + '\t' + format_value(gene.mu_x) + '\t' +
            format_value(gene.mu_y) + '\t' + (gene.changed ? "1" : "0") + '\t' + fold + '\n';
  }
  return text;
}

// The model family leaves the switch and shares the final return, so every path yields a name.
const char* error_family_name(ErrorFamily family) {
  switch (family) {
    case ErrorFamily::log_variance:
      return "log-variance";
    case ErrorFamily::t:
      return "t";
    case ErrorFamily::model:
      break;
  }
  return "model";
}

// Matches exactly against error_family_name, which keeps the spellings in one place. On false,
// family is left as it was.
bool parse_error_family(const std::string& name, ErrorFamily& family) {
  for (const ErrorFamily candidate :
       {ErrorFamily::model, ErrorFamily::log_variance, ErrorFamily::t})
    if (name == error_family_name(candidate)) {
      family = candidate;
      return true;
    }
  return false;
}

std::string truth_file_name(const std::string& data_file) { return data_file + ".truth.tsv"; }

// Invalid settings return before anything is drawn or written. The truth table is attempted only
// after the data file succeeded; if it then fails, the data file stays.
std::string write_simulation(const SimulationSettings& settings, const std::string& data_file) {
  if (std::string problem = simulation_settings_problem(settings); !problem.empty()) return problem;
  const std::vector<SimulatedGene> genes = simulate_genes(settings);
  if (std::string error =
          write_text_file(data_file, format_expression_data(genes, settings.dye_swaps));
      !error.empty())
    return error;
  return write_text_file(truth_file_name(data_file), format_truth_table(genes));
}
