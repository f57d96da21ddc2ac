/*
 * Differentiates one gene's likelihood twice in closed form, first over six intermediates and
 * then, through their Jacobian, over the error parameters and the means. The Hessian is the
 * projected curvature J' f_zz J plus each intermediate's own second derivatives weighted by f_z,
 * so f_z and f_zz must be final before the projection. Contributions gather in the upper triangle,
 * and the last loop mirrors them.
 */
#include "model/summary_gene_derivatives.h"

#include <cmath>

namespace {

constexpr int kZ = 6;  // intermediates: var_x, var_y, cov_xy, sq_x, sq_y, cross
enum Intermediate : int { kVarX, kVarY, kCov, kSqX, kSqY, kCross };

}  // namespace

void summary_gene_derivatives(const double* u, double mu_x, double mu_y, const GeneSummary& s,
                              bool means_only, GeneDerivatives& out) {
  const double sx = u[kNewtonSigmaEpsX], sy = u[kNewtonSigmaEpsY], r = u[kNewtonRhoEps];
  const double eps_x = sx * mu_x, eps_y = sy * mu_y;
  const double var_x = eps_x * eps_x + u[kNewtonVarDelX];
  const double var_y = eps_y * eps_y + u[kNewtonVarDelY];
  const double cov = r * eps_x * eps_y;
  const double off_x = s.mean_x - mu_x, off_y = s.mean_y - mu_y;
  const double sq_x = s.sum_xx + s.n * (off_x * off_x);
  const double sq_y = s.sum_yy + s.n * (off_y * off_y);
  const double cross = s.sum_xy + s.n * (off_x * off_y);
  const double det = var_x * var_y - cov * cov;
  const double numerator = var_y * sq_x + var_x * sq_y - 2.0 * (cov * cross);
  out.value = (s.n * std::log(kTwoPi)) + (0.5 * s.n) * std::log(det) + 0.5 * (numerator / det);

  // f = n/2 log D + N / (2 D) over the intermediates z.
  const double d_det[kZ] = {var_y, var_x, -2.0 * cov, 0.0, 0.0, 0.0};
  // Entries follow the Intermediate order, as in d_det; the cov entries carry a factor 2 because
  // the covariance fills both off-diagonal places of the matrix.
  const double d_num[kZ] = {sq_y, sq_x, -2.0 * cross, var_y, var_x, -2.0 * cov};
  const double inv = 1.0 / det;
  const double q = numerator * inv;  // N / D
  double f_z[kZ];
  // From n D'/(2 D) + N'/(2 D) - N D'/(2 D^2), with q = N / D. For sq_x, where D' is 0, this
  // leaves var_y / (2 D).
  for (int p = 0; p < kZ; ++p) f_z[p] = 0.5 * ((s.n - q) * d_det[p] + d_num[p]) * inv;
  // d2f = [ (n - q) d2D + d2N - (dD dN' + dN dD') / D - (n - 2 q) dD dD' / D ] / (2 D)
  double f_zz[kZ][kZ];
  for (int p = 0; p < kZ; ++p)
    for (int t = 0; t < kZ; ++t)
      f_zz[p][t] = -(d_det[p] * d_num[t] + d_num[p] * d_det[t]) * inv -
                   (s.n - 2.0 * q) * d_det[p] * d_det[t] * inv;
  // The constant second derivatives go in before the scaling below, which applies the common 1 /
  // (2 D) to every term once.
  f_zz[kVarX][kVarY] += s.n - q;  // d2D: (var_x, var_y) = 1, (cov, cov) = -2
  f_zz[kVarY][kVarX] += s.n - q;
  f_zz[kCov][kCov] += -2.0 * (s.n - q);
  f_zz[kVarX][kSqY] += 1.0;  // d2N: (var_x, sq_y) = 1, (var_y, sq_x) = 1, (cov, cross) = -2
  f_zz[kSqY][kVarX] += 1.0;
  f_zz[kVarY][kSqX] += 1.0;
  f_zz[kSqX][kVarY] += 1.0;
  f_zz[kCov][kCross] += -2.0;
  f_zz[kCross][kCov] += -2.0;
  for (auto& row : f_zz)
    for (double& entry : row) entry *= 0.5 * inv;

  // The Jacobian of z over the unknowns and the second derivatives of each z.
  double jacobian[kZ][kGeneUnknowns] = {};
  jacobian[kVarX][kNewtonSigmaEpsX] = 2.0 * sx * mu_x * mu_x;
  jacobian[kVarX][kNewtonVarDelX] = 1.0;
  jacobian[kVarX][kGeneMuX] = 2.0 * sx * sx * mu_x;
  jacobian[kVarY][kNewtonSigmaEpsY] = 2.0 * sy * mu_y * mu_y;
  jacobian[kVarY][kNewtonVarDelY] = 1.0;
  jacobian[kVarY][kGeneMuY] = 2.0 * sy * sy * mu_y;
  // cov = r sx sy mu_x mu_y: each first derivative is the product of the other four factors.
  const int factor_index[5] = {kNewtonRhoEps, kNewtonSigmaEpsX, kNewtonSigmaEpsY, kGeneMuX,
                               kGeneMuY};
  const double factor[5] = {r, sx, sy, mu_x, mu_y};
  // Multiplying the other factors, rather than dividing cov by one, stays valid when a mean or r
  // is 0. With r = 0.5, sx = 0.2, sy = 0.3, mu_x = 10 and mu_y = 20, cov is 6 and its derivative
  // in r is 12.
  for (int a = 0; a < 5; ++a) {
    double product = 1.0;
    for (int b = 0; b < 5; ++b)
      if (b != a) product *= factor[b];
    jacobian[kCov][factor_index[a]] = product;
  }
  // Negative because off_x falls as mu_x rises: with n = 4, mean_x = 10 and mu_x = 9 the entry is
  // -8.
  jacobian[kSqX][kGeneMuX] = -2.0 * s.n * off_x;
  jacobian[kSqY][kGeneMuY] = -2.0 * s.n * off_y;
  jacobian[kCross][kGeneMuX] = -s.n * off_y;
  jacobian[kCross][kGeneMuY] = -s.n * off_x;

  // The means are the last two unknowns, so starting at kGeneMuX skips all the error parameters.
  const int first = means_only ? kGeneMuX : 0;
  for (int k = first; k < kGeneUnknowns; ++k) {
    double sum = 0.0;
    for (int p = 0; p < kZ; ++p) sum += f_z[p] * jacobian[p][k];
    out.gradient[k] = sum;
  }
  // J' f_zz J
  double f_zz_j[kZ][kGeneUnknowns];
  for (int p = 0; p < kZ; ++p)
    for (int k = first; k < kGeneUnknowns; ++k) {
      double sum = 0.0;
      for (int t = 0; t < kZ; ++t) sum += f_zz[p][t] * jacobian[t][k];
      f_zz_j[p][k] = sum;
    }
  for (int k = first; k < kGeneUnknowns; ++k)
    for (int l = k; l < kGeneUnknowns; ++l) {
      double sum = 0.0;
      for (int p = 0; p < kZ; ++p) sum += jacobian[p][k] * f_zz_j[p][l];
      out.hessian[k][l] = sum;
    }
  // + sum over z of f_z * d2z
  auto add = [&](int k, int l, double value) {
    // Pairs may arrive in either order: (r, sx) comes as (2, 0) and is stored at (0, 2). After the
    // swap k is the smaller index, so testing it alone covers both.
    if (k > l) std::swap(k, l);
    if (k >= first) out.hessian[k][l] += value;
  };
  add(kNewtonSigmaEpsX, kNewtonSigmaEpsX, f_z[kVarX] * 2.0 * mu_x * mu_x);
  add(kNewtonSigmaEpsX, kGeneMuX, f_z[kVarX] * 4.0 * sx * mu_x);
  add(kGeneMuX, kGeneMuX, f_z[kVarX] * 2.0 * sx * sx + f_z[kSqX] * 2.0 * s.n);
  add(kNewtonSigmaEpsY, kNewtonSigmaEpsY, f_z[kVarY] * 2.0 * mu_y * mu_y);
  add(kNewtonSigmaEpsY, kGeneMuY, f_z[kVarY] * 4.0 * sy * mu_y);
  add(kGeneMuY, kGeneMuY, f_z[kVarY] * 2.0 * sy * sy + f_z[kSqY] * 2.0 * s.n);
  add(kGeneMuX, kGeneMuY, f_z[kCross] * s.n);
  // cov is linear in each factor, so it adds nothing to the diagonal and only distinct pairs are
  // visited.
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) {
      double product = 1.0;
      for (int c = 0; c < 5; ++c)
        if (c != a && c != b) product *= factor[c];
      add(factor_index[a], factor_index[b], f_z[kCov] * product);
    }
  // Must follow every add, which writes the upper triangle only.
  for (int k = first; k < kGeneUnknowns; ++k)
    for (int l = first; l < k; ++l) out.hessian[k][l] = out.hessian[l][k];
}
