#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Simulated expression data drawn from the error model that ORLO fits, with a known truth, so
// that a user (and the demo) can see what the engines recover.

// The five error parameters in the order of the model file.
struct SimulatedErrorModel {
  double sigma_eps_x = 0.15;
  double sigma_eps_y = 0.15;
  double rho_eps = 0.5;
  double sigma_del_x = 30.0;
  double sigma_del_y = 30.0;
};

// How the replicates scatter around the true means.
//   model         the error model that ORLO fits (below)
//   log_variance  off the model: every gene has its own variance on the log scale,
//                 log2 x = log2 mu_x + e1 and log2 y = log2 mu_y + e2 with e1, e2 independent
//                 normal of variance sigma_i^2 = s0^2 d0 / chi2(d0), drawn once per gene
//                 (scaled inverse chi-square with d0 degrees of freedom around s0^2)
//   t             off the model: the error model with the four standard normals replaced by
//                 Student t with t_df degrees of freedom, scaled to unit variance when
//                 t_df > 2 (so the model's parameters keep their meaning)
enum class ErrorFamily { model, log_variance, t };

struct SimulationSettings {
  int gene_count = 2000;
  int replicate_count = 4;
  // The share of genes whose Y mean differs from the X mean; exactly round(share x genes) of
  // them change.
  double de_fraction = 0.1;
  SimulatedErrorModel model;
  std::uint64_t seed = 1;
  // True X means are log-uniform over the dynamic range of real arrays.
  double min_mean = 30.0;
  double max_mean = 30000.0;
  // A changed gene has mu_y = mu_x 2^f, |f| uniform on this range, the sign random.
  double min_log2_fold = 1.0;
  double max_log2_fold = 3.0;
  ErrorFamily family = ErrorFamily::model;
  double d0 = 4.0;    // log_variance: prior degrees of freedom of the gene variances
  double s0 = 0.3;    // log_variance: their typical standard deviation, in log2 units
  double t_df = 4.0;  // t: degrees of freedom
  // Write the "#dye-of-X:" line of a dye-swap design, X in Cy3, Cy5, Cy3, ... (the simulated
  // data have no dye effect, so any orientation is true).
  bool dye_swaps = false;
};

inline constexpr int kMaxSimulatedReplicates = 100;  // X0 .. X99

struct SimulatedGene {
  std::string id;    // "G00001", numbered from 1
  std::string name;  // "gene00001"
  double mu_x = 0.0;
  double mu_y = 0.0;
  bool changed = false;
  double log2_fold = 0.0;  // log2(mu_y / mu_x); 0 for an unchanged gene
  // Replicate j is x[j], y[j]; in the model family
  //   x = mu_x + mu_x sigma_eps_x z1 + sigma_del_x z3
  //   y = mu_y + mu_y sigma_eps_y (rho_eps z1 + sqrt(1 - rho_eps^2) z2) + sigma_del_y z4
  // with z1 .. z4 independent standard normals (see ErrorFamily for the others).
  std::vector<double> x;
  std::vector<double> y;
};

// The genes for the settings: the same for a seed on every machine. The settings must be valid
// (see simulation_settings_problem).
std::vector<SimulatedGene> simulate_genes(const SimulationSettings& settings);

// Why the settings cannot be simulated, or empty when they can.
std::string simulation_settings_problem(const SimulationSettings& settings);

// The expression data file: "ID Name X0 Y0 ... X{R-1} Y{R-1}", with dye_swaps the dye line
// after it, and one line per gene, values with "%.3f", blanks between the fields, "\n" line
// ends.
std::string format_expression_data(const std::vector<SimulatedGene>& genes, bool dye_swaps = false);

// "model", "log-variance", "t": the names of the simulate command's --family.
const char* error_family_name(ErrorFamily family);
bool parse_error_family(const std::string& name, ErrorFamily& family);
// The truth table: "ID\tName\tmu_x\tmu_y\tchanged\tlog2_fold" and one line per gene, changed as
// 1 or 0.
std::string format_truth_table(const std::vector<SimulatedGene>& genes);

// The truth table's name for a data file.
std::string truth_file_name(const std::string& data_file);

// Writes the data file and its truth table; returns why it could not, or empty on success.
std::string write_simulation(const SimulationSettings& settings, const std::string& data_file);
