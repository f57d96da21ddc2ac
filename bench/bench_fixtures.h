// Inputs the benchmarks share: residuals as the error-model passes see them, and simulated data
// files for whole engine runs.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "data/expression_data.h"
#include "model/fit_workspace.h"

// `genes` genes of `pairs` replicate pairs, means over three decades, residuals drawn from the
// error model, as the estimation driver hands them to the likelihood. The workspace points at
// the set's own data, so the set cannot be copied.
struct ResidualSet {
  ExpressionData data;
  FitWorkspace ws;
  std::array<double, 6> parameters = {0, 0.15, 0.2, 0.3, 20.0, 25.0};

  ResidualSet(int genes, int pairs);
  ResidualSet(const ResidualSet&) = delete;
  ResidualSet& operator=(const ResidualSet&) = delete;
};

// A simulated data file of `genes` genes in a temporary folder of its own (so that no file
// removes another's), removed with the object.
class SimulatedFile {
 public:
  explicit SimulatedFile(int genes);
  ~SimulatedFile();
  SimulatedFile(const SimulatedFile&) = delete;
  SimulatedFile& operator=(const SimulatedFile&) = delete;

  std::string data() const { return (folder_ / "data.txt").string(); }
  std::string model() const { return (folder_ / "data.mod").string(); }
  std::string output() const { return (folder_ / "data.sig").string(); }

 private:
  std::filesystem::path folder_;
};
