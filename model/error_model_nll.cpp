#include "model/error_model_nll.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>

#include "model/gene_covariance.h"
#include "numeric/thread_pool.h"

// Every expression below keeps the order of its operations as written, and products such as
// mx^2 are formed as (mx * mx): the fitted parameters are compared digit for digit across
// builds, so no term may be regrouped. Per-gene coefficients are the leading factors of the
// per-replicate products, hoisted out of the replicate loop; a left-to-right product computes the
// same digits whether its leading factors are formed once per gene or once per replicate.
//
// A pass has two steps. First each gene's terms (its log-determinant term and the quadratic form
// of each replicate, or its share of each gradient entry) are formed, by the pool's threads when
// there is a pool, each gene independently. Then one thread adds the terms in gene and replicate
// order, exactly the additions of a single loop over the data, so the value does not depend on
// the number of threads by a single bit.

void load_error_parameters(ModelScratch& s, const double* v) {
  s.sigma_eps_x = v[kSigmaEpsX];
  s.sigma_eps_y = v[kSigmaEpsY];
  s.rho_eps = v[kRhoEps];
  s.sigma_del_x = v[kSigmaDelX];
  s.sigma_del_y = v[kSigmaDelY];
  s.rho_del = 0.0;  // held at zero; it still takes part in cov_xy and the gradients
  s.sigma_eps_x_sq = s.sigma_eps_x * s.sigma_eps_x;
  s.sigma_eps_y_sq = s.sigma_eps_y * s.sigma_eps_y;
  s.sigma_del_x_sq = s.sigma_del_x * s.sigma_del_x;
  s.sigma_del_y_sq = s.sigma_del_y * s.sigma_del_y;
}

namespace {

// Covariance matrix of one gene at its current means, and its inverse.
inline GeneCovariance gene_covariance(const ModelScratch& p, double mx, double my) {
  GeneCovariance c;
  c.var_x = mx * p.sigma_eps_x_sq * mx + p.sigma_del_x_sq;
  c.cov_xy = p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * mx * my +
             p.sigma_del_x * p.sigma_del_y * p.rho_del;
  c.var_y = my * p.sigma_eps_y_sq * my + p.sigma_del_y_sq;
  c.det = c.var_x * c.var_y - c.cov_xy * c.cov_xy;
  c.inv_xx = c.var_y / c.det;
  c.inv_xy = -c.cov_xy / c.det;
  c.inv_yy = c.var_x / c.det;
  return c;
}

// Quadratic form of one residual pair under the inverse covariance.
inline double quadratic_form(const GeneCovariance& c, double x, double y) {
  return x * c.inv_xx * x + y * c.inv_yy * y + 2 * c.inv_xy * x * y;
}

// Genes per block of a pass: enough that taking a block costs little against computing it, few
// enough that the ordered sums can follow the blocks closely while later ones are computed.
constexpr int kGenesPerBlock = 256;

// compute(begin, end, block, spare) forms the terms of the genes [begin, end), on any thread;
// consume(begin, end, spare) adds them up, on this thread and in gene order. A spare block is
// written to the workspace's spare places. Both write a block's terms from the start of the place
// they are given, indexed from the block's first gene and first replicate. Without a pool, each
// block is formed and added up in turn.
template <class Compute, class Consume>
void for_each_gene_block(FitWorkspace& ws, Compute&& compute, Consume&& consume) {
  const int G = ws.data->gene_count;
  const int blocks = (G + kGenesPerBlock - 1) / kGenesPerBlock;
  auto compute_block = [&](int block, int, bool spare) {
    compute(block * kGenesPerBlock, std::min(G, (block + 1) * kGenesPerBlock), block, spare);
  };
  auto consume_block = [&](int block, bool spare) {
    consume(block * kGenesPerBlock, std::min(G, (block + 1) * kGenesPerBlock), spare);
  };
  if (ws.pool == nullptr) {
    for (int block = 0; block < blocks; ++block) {
      compute_block(block, 0, false);
      consume_block(block, false);
    }
  } else {
    ws.pool->for_each_block_in_order(blocks, compute_block, consume_block);
  }
}

// Requests write access to the cache lines of values[0..count).
inline void prefetch_for_writing(double* values, std::size_t count) {
  constexpr std::size_t kPerLine = 64 / sizeof(double);
  for (std::size_t k = 0; k < count; k += kPerLine) __builtin_prefetch(values + k, 1, 3);
}

int gene_block_count(const FitWorkspace& ws) {
  return (ws.data->gene_count + kGenesPerBlock - 1) / kGenesPerBlock;
}

// The covariance of the last gene goes to the scratch fields, as a single loop would leave it.
void store_last_gene(FitWorkspace& ws, const ModelScratch& p) {
  const int last = ws.data->gene_count - 1;
  if (last >= 0) store_covariance(ws.scratch, gene_covariance(p, ws.mu_x[last], ws.mu_y[last]));
}

// The per-gene step of a gradient: each selected entry k gets the gene's share A_k / det, with
// A_k = n_i dD_k + sum over replicates of (dP_k - dD_k Q). kFillEps selects entries 1..3,
// kFillDel entries 4..5.
template <bool kFillEps, bool kFillDel>
inline void gene_gradient_terms(const ModelScratch& p, const ExpressionData& data, double mx,
                                double my, int i, double* share) {
  const GeneCovariance c = gene_covariance(p, mx, my);
  const int n_i = data.replicate_count[i];

  // Determinant derivatives dD_k, and the per-gene leading factors of the numerator derivatives
  // dP_k: dp_square multiplies the square residual, dp_cross the cross product x * y.
  double dd[6] = {}, dp_square[6] = {}, dp_cross[6] = {};
  if constexpr (kFillEps) {
    dp_square[kSigmaEpsX] = 2 * p.sigma_eps_x * (mx * mx);
    dp_cross[kSigmaEpsX] = 2 * p.sigma_eps_y * p.rho_eps * mx * my;
    dd[kSigmaEpsX] =
        dp_square[kSigmaEpsX] * c.var_y - 2 * p.sigma_eps_y * p.rho_eps * c.cov_xy * mx * my;
    dp_square[kSigmaEpsY] = 2 * p.sigma_eps_y * (my * my);
    dp_cross[kSigmaEpsY] = 2 * p.sigma_eps_x * p.rho_eps * mx * my;
    dd[kSigmaEpsY] =
        dp_square[kSigmaEpsY] * c.var_x - 2 * p.sigma_eps_x * p.rho_eps * c.cov_xy * mx * my;
    dp_cross[kRhoEps] = -2 * p.sigma_eps_x * p.sigma_eps_y * mx * my;  // rho_eps has no square
    dd[kRhoEps] = -2 * p.sigma_eps_x * p.sigma_eps_y * c.cov_xy * mx * my;
  }
  if constexpr (kFillDel) {
    dp_square[kSigmaDelX] = 2 * p.sigma_del_x;
    dp_cross[kSigmaDelX] = 2 * p.sigma_del_y * p.rho_del;
    dd[kSigmaDelX] = dp_square[kSigmaDelX] * c.var_y - dp_cross[kSigmaDelX] * c.cov_xy;
    dp_square[kSigmaDelY] = 2 * p.sigma_del_y;
    dp_cross[kSigmaDelY] = 2 * p.sigma_del_x * p.rho_del;
    dd[kSigmaDelY] = dp_square[kSigmaDelY] * c.var_x - dp_cross[kSigmaDelY] * c.cov_xy;
  }

  double acc[6];
  for (int k = 1; k <= 5; ++k) acc[k] = n_i * dd[k];
  const float* x_values = data.x_values(i);
  const float* y_values = data.y_values(i);
  for (int j = 0; j < n_i; ++j) {
    const double x = x_values[j];  // residuals
    const double y = y_values[j];
    const double q = quadratic_form(c, x, y);
    const double x_sq = x * x;
    const double y_sq = y * y;
    if constexpr (kFillEps) {
      acc[kSigmaEpsX] +=
          dp_square[kSigmaEpsX] * y_sq - dp_cross[kSigmaEpsX] * x * y - dd[kSigmaEpsX] * q;
      acc[kSigmaEpsY] +=
          dp_square[kSigmaEpsY] * x_sq - dp_cross[kSigmaEpsY] * x * y - dd[kSigmaEpsY] * q;
      acc[kRhoEps] += dp_cross[kRhoEps] * x * y - dd[kRhoEps] * q;
    }
    if constexpr (kFillDel) {
      acc[kSigmaDelX] +=
          dp_square[kSigmaDelX] * y_sq - dp_cross[kSigmaDelX] * x * y - dd[kSigmaDelX] * q;
      acc[kSigmaDelY] +=
          dp_square[kSigmaDelY] * x_sq - dp_cross[kSigmaDelY] * x * y - dd[kSigmaDelY] * q;
    }
  }
  constexpr int first = kFillEps ? kSigmaEpsX : kSigmaDelX;
  constexpr int last = kFillDel ? kSigmaDelY : kRhoEps;
  for (int k = first; k <= last; ++k) share[k - 1] = acc[k] / c.det;
}

// The one pass of the three gradients. An entry not selected is never touched after being set
// to 0.0, so it stays exactly 0.0.
template <bool kFillEps, bool kFillDel>
void gradient_pass(FitWorkspace& ws, const double* v, double* g) {
  assert(ws.data != nullptr);
  load_error_parameters(ws.scratch, v);
  const ModelScratch p = ws.scratch;
  const ExpressionData& data = *ws.data;
  constexpr int first = kFillEps ? kSigmaEpsX : kSigmaDelX;
  constexpr int last = kFillDel ? kSigmaDelY : kRhoEps;

  // Each gene's shares, five slots per gene, then their sums in gene order.
  PassTerms& terms = ws.pass_terms;
  terms.gradient.resize(static_cast<std::size_t>(data.gene_count) * 5);
  terms.spare_gradient.resize(static_cast<std::size_t>(kGenesPerBlock) * 5);
  auto shares_of = [&](int begin, bool spare) {
    return spare ? terms.spare_gradient.data()
                 : terms.gradient.data() + static_cast<std::size_t>(begin) * 5;
  };
  double sum[6] = {};
  for_each_gene_block(
      ws,
      [&](int begin, int end, int, bool spare) {
        const ModelScratch p_local = p;  // see error_model_nll
        double* shares = shares_of(begin, spare);
        prefetch_for_writing(shares, static_cast<std::size_t>(end - begin) * 5);
        for (int i = begin; i < end; ++i) {
          gene_gradient_terms<kFillEps, kFillDel>(p_local, data, ws.mu_x[i], ws.mu_y[i], i,
                                                  shares + static_cast<std::size_t>(i - begin) * 5);
        }
      },
      [&](int begin, int end, bool spare) {
        const double* shares = shares_of(begin, spare);
        double running[6];
        for (int k = 1; k <= 5; ++k) running[k] = sum[k];
        for (int i = begin; i < end; ++i) {
          const double* share = shares + static_cast<std::size_t>(i - begin) * 5;
          for (int k = first; k <= last; ++k) running[k] += share[k - 1];
        }
        for (int k = 1; k <= 5; ++k) sum[k] = running[k];
      });
  store_last_gene(ws, p);

  for (int k = 1; k <= 5; ++k) g[k] = 0.0;
  for (int k = first; k <= last; ++k) g[k] = sum[k] / 2;
}

}  // namespace

namespace {

// Running sums of a pass, in gene and replicate order.
struct PassSums {
  double log_det = 0.0;
  double quadratic = 0.0;
  int replicates = 0;
};

// The terms of the genes [begin, end) (at most kGenesPerBlock), in stages over the whole block:
// the covariances, then the logarithms, then the inverses, then the quadratic forms. Each value
// is the same expression as in a loop gene by gene; the stages only let the divisions and
// products of neighbouring genes run side by side and keep the logarithm calls free of other live
// values. With kAddUp false the terms go to log_det[0..) and, per replicate, quadratic[0..);
// with kAddUp true they are added to *sums as they are formed, in gene and replicate order (the
// pass on one thread, whose additions then overlap with the next terms' arithmetic).
template <bool kAddUp>
void form_block_terms(const ModelScratch& p, const FitWorkspace& ws, int begin, int end,
                      double* log_det, double* quadratic, PassSums* sums) {
  const ExpressionData& data = *ws.data;
  const int count = end - begin;
  double var_x[kGenesPerBlock], var_y[kGenesPerBlock], cov_xy[kGenesPerBlock];
  double det[kGenesPerBlock];
  const float* mu_x = ws.mu_x.data() + begin;
  const float* mu_y = ws.mu_y.data() + begin;
  for (int k = 0; k < count; ++k) {
    const double mx = mu_x[k];
    const double my = mu_y[k];
    var_x[k] = mx * p.sigma_eps_x_sq * mx + p.sigma_del_x_sq;
    cov_xy[k] = p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * mx * my +
                p.sigma_del_x * p.sigma_del_y * p.rho_del;
    var_y[k] = my * p.sigma_eps_y_sq * my + p.sigma_del_y_sq;
    det[k] = var_x[k] * var_y[k] - cov_xy[k] * cov_xy[k];
  }
  const int* replicate_count = data.replicate_count.data() + begin;
  // A negative determinant gives NaN here and sets errno to EDOM.
  if constexpr (kAddUp) {
    double running = sums->log_det;
    for (int k = 0; k < count; ++k) running += replicate_count[k] * std::log(det[k]);
    sums->log_det = running;
  } else {
    for (int k = 0; k < count; ++k) log_det[k] = replicate_count[k] * std::log(det[k]);
  }
  double inv_xx[kGenesPerBlock], inv_xy[kGenesPerBlock], inv_yy[kGenesPerBlock];
  for (int k = 0; k < count; ++k) {
    inv_xx[k] = var_y[k] / det[k];
    inv_xy[k] = -cov_xy[k] / det[k];
    inv_yy[k] = var_x[k] / det[k];
  }
  const std::size_t first_replicate = data.replicate_offset[begin];
  double running = kAddUp ? sums->quadratic : 0.0;
  int replicates = 0;
  for (int k = 0; k < count; ++k) {
    const int i = begin + k;
    const float* x_values = data.x_values(i);
    const float* y_values = data.y_values(i);
    double* q = kAddUp ? nullptr : quadratic + (data.replicate_offset[i] - first_replicate);
    for (int j = 0; j < replicate_count[k]; ++j) {
      const double x = x_values[j];
      const double y = y_values[j];
      const double term = x * inv_xx[k] * x + y * inv_yy[k] * y + 2 * inv_xy[k] * x * y;
      if constexpr (kAddUp) {
        running += term;
      } else {
        q[j] = term;
      }
    }
    replicates += replicate_count[k];
  }
  if constexpr (kAddUp) {
    sums->quadratic = running;
    sums->replicates += replicates;
  }
}

}  // namespace

double error_model_nll(FitWorkspace& ws, const double* v) {
  assert(ws.data != nullptr);
  load_error_parameters(ws.scratch, v);
  const ModelScratch p = ws.scratch;
  const ExpressionData& data = *ws.data;
  if (ws.pool == nullptr || ws.pool->thread_count() == 1) {
    // One thread: each block's terms are added up as they are formed, and errno is left as the
    // last failing logarithm set it.
    PassSums sums;
    for (int begin = 0; begin < data.gene_count; begin += kGenesPerBlock) {
      form_block_terms<true>(p, ws, begin, std::min(data.gene_count, begin + kGenesPerBlock),
                             nullptr, nullptr, &sums);
    }
    store_last_gene(ws, p);
    return std::log(kTwoPi) * sums.replicates + 0.5 * sums.log_det + 0.5 * sums.quadratic;
  }
  PassTerms& terms = ws.pass_terms;
  terms.log_det.resize(data.gene_count);
  terms.quadratic.resize(data.x_flat.size());
  terms.block_errno.assign(gene_block_count(ws), 0);

  // Each block starts with errno 0 and keeps what its logarithms leave; the caller's errno is set
  // after the pass from the blocks in order, since the calling thread computes blocks too.
  int errno_after = errno;
  int replicate_total = 0;
  double sum_log_det = 0.0;
  double sum_quadratic = 0.0;
  // A block's terms: its own place, or the caller's spare place.
  auto log_det_of = [&](int begin, bool spare) {
    return spare ? terms.spare_log_det.data() : terms.log_det.data() + begin;
  };
  auto quadratic_of = [&](int begin, bool spare) {
    return spare ? terms.spare_quadratic.data()
                 : terms.quadratic.data() + data.replicate_offset[begin];
  };
  for_each_gene_block(
      ws,
      [&](int begin, int end, int block, bool spare) {
        if (spare) {
          terms.spare_log_det.resize(kGenesPerBlock);
          const std::size_t last = data.replicate_offset[end - 1] + data.replicate_count[end - 1];
          terms.spare_quadratic.resize(last - data.replicate_offset[begin]);
        }
        // Local copies: the caller's frame is written by the sums while this block is formed,
        // and the stores below could otherwise alias the parameters.
        const ModelScratch p_local = p;
        double* log_det = log_det_of(begin, spare);
        double* quadratic = quadratic_of(begin, spare);
        const std::size_t first_replicate = data.replicate_offset[begin];
        const std::size_t replicates =
            data.replicate_offset[end - 1] + data.replicate_count[end - 1] - first_replicate;
        // The consuming thread read these places in the last pass: ask for them all at once
        // rather than one cache line after the other as the stores reach them.
        prefetch_for_writing(quadratic, replicates);
        prefetch_for_writing(log_det, end - begin);
        errno = 0;
        form_block_terms<false>(p_local, ws, begin, end, log_det, quadratic, nullptr);
        (spare ? terms.spare_errno : terms.block_errno[block]) = errno;
      },
      [&](int begin, int end, bool spare) {  // the sums, in gene and replicate order
        const double* log_det = log_det_of(begin, spare);
        const double* quadratic = quadratic_of(begin, spare);
        const std::size_t first_replicate = data.replicate_offset[begin];
        double log_det_running = sum_log_det;
        double quadratic_running = sum_quadratic;
        int replicates = replicate_total;
        for (int i = begin; i < end; ++i) {
          const int n_i = data.replicate_count[i];
          log_det_running += log_det[i - begin];
          const double* q = quadratic + (data.replicate_offset[i] - first_replicate);
          for (int j = 0; j < n_i; ++j) quadratic_running += q[j];
          replicates += n_i;
        }
        sum_log_det = log_det_running;
        sum_quadratic = quadratic_running;
        replicate_total = replicates;
        // The errno of the last failing logarithm in gene order, as a single loop would leave
        // it: that EDOM is the signal the bracketing search reads to pull its trial point back.
        const int block_errno =
            spare ? terms.spare_errno : terms.block_errno[begin / kGenesPerBlock];
        if (block_errno != 0) errno_after = block_errno;
      });
  errno = errno_after;
  store_last_gene(ws, p);

  return std::log(kTwoPi) * replicate_total + 0.5 * sum_log_det + 0.5 * sum_quadratic;
}

void gradient_eps(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<true, false>(ws, v, g);
}

void gradient_del(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<false, true>(ws, v, g);
}

void gradient_eps_del(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<true, true>(ws, v, g);
}
