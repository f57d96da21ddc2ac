#pragma once

#include <array>
#include <vector>

#include "data/expression_data.h"

class ThreadPool;

// The five error parameters at indices 1..5 (index 0 unused), so that the one-based minimizers
// take the array as it is. Files and minimizers all use this one order.
using ErrorModel = std::array<double, 6>;
enum ErrorParameter : int {
  kSigmaEpsX = 1,
  kSigmaEpsY = 2,
  kRhoEps = 3,
  kSigmaDelX = 4,
  kSigmaDelY = 5,
};

// The values of the last evaluation: the parameters, their squares and the covariance matrix of
// the gene in hand. Every evaluation rewrites them; nothing outside the likelihoods reads them.
struct ModelScratch {
  double sigma_eps_x = 0, sigma_eps_y = 0, rho_eps = 0, sigma_del_x = 0, sigma_del_y = 0;
  double rho_del = 0;  // held at zero in every evaluation
  double sigma_eps_x_sq = 0, sigma_eps_y_sq = 0, sigma_del_x_sq = 0, sigma_del_y_sq = 0;
  double var_x = 0, var_y = 0, cov_xy = 0, det = 0;
  double inv_xx = 0, inv_xy = 0, inv_yy = 0;
};

// Per-gene and per-replicate terms of one error-model pass, formed block by block by several
// threads and summed on one thread in gene order. Sized by the pass itself; nothing reads them
// between passes.
struct PassTerms {
  std::vector<double> log_det;    // n_i * log(det_i), per gene
  std::vector<double> quadratic;  // quadratic form of each replicate, at its flat-array position
  std::vector<double> gradient;   // five entries per gene: the gene's share of each g[k]
  std::vector<int> block_errno;   // errno left by each block's logarithms, 0 for none
  // The calling thread's own copy of one block, when it forms a block again rather than wait
  // for the thread that has it (see ThreadPool::for_each_block_in_order).
  std::vector<double> spare_log_det, spare_quadratic, spare_gradient;
  int spare_errno = 0;
};

// The fitting state that the likelihoods read: the data set, one current mean per gene and
// channel (single precision), the gene of the per-gene objectives and the error model they use.
// One workspace belongs to one thread of an engine run; the likelihoods are not re-entrant on a
// workspace. With a pool, the error-model passes share their per-gene work among its threads
// (the pool is not owned and must outlive every pass).
struct FitWorkspace {
  ExpressionData* data = nullptr;
  std::vector<float> mu_x;
  std::vector<float> mu_y;
  int current_gene = 0;
  ErrorModel model{};
  ModelScratch scratch;
  ThreadPool* pool = nullptr;
  PassTerms pass_terms;
};
