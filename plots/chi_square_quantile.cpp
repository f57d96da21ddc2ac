/*
 * Computes normal quantiles from ratios of two degree-7 polynomials, and squares one of them to
 * get the chi-square quantile. The public functions settle NaN, out-of-range and infinite results
 * first, then pass quantile_of an offset from the centre and a tail that is above zero. Plotting
 * positions are separate arithmetic that shares nothing with the quantiles.
 */
#include "plots/chi_square_quantile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Horner's rule from the highest power down, so c must hold degree + 1 values. With c = {1, 2, 3},
// degree 2 and x = 2 the value goes 3, 8, 17.
double polynomial(const double* c, int degree, double x) {
  double value = c[degree];
  for (int k = degree - 1; k >= 0; --k) value = value * x + c[k];
  return value;
}

// AS 241 (PPND16) coefficients, lowest power first.
constexpr double kA[] = {3.3871328727963666080e0,  1.3314166789178437745e+2,
                         1.9715909503065514427e+3, 1.3731693765509461125e+4,
                         4.5921953931549871457e+4, 6.7265770927008700853e+4,
                         3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double kB[] = {1.0,
                         4.2313330701600911252e+1,
                         6.8718700749205790830e+2,
                         5.3941960214247511077e+3,
                         2.1213794301586595867e+4,
                         3.9307895800092710610e+4,
                         2.8729085735721942674e+4,
                         5.2264952788528545610e+3};
constexpr double kC[] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                         5.76949722146069140550e0,  3.64784832476320460504e0,
                         1.27045825245236838258e0,  2.41780725177450611770e-1,
                         2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double kD[] = {1.0,
                         2.05319162663775882187e0,
                         1.67638483018380384940e0,
                         6.89767334985100004550e-1,
                         1.48103976427480074590e-1,
                         1.51986665636164571966e-2,
                         5.47593808499534494600e-4,
                         1.05075007164441684324e-9};
constexpr double kE[] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                         1.78482653991729133580e0,  2.96560571828504891230e-1,
                         2.65321895265761230930e-2, 1.24266094738807843860e-3,
                         2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double kF[] = {1.0,
                         5.99832206555887937690e-1,
                         1.36929880922735805310e-1,
                         1.48753612908506148525e-2,
                         7.86869131145613259100e-4,
                         1.84631831751005468180e-5,
                         1.42151175831644588870e-7,
                         2.04426310338993978564e-15};

// The normal quantile at p = 0.5 + q, given q and the smaller tail min(p, 1 - p) separately so
// that neither loses digits to the other.
double quantile_of(double q, double tail) {
  // This is p from 0.075 to 0.925. The factor q carries the sign, and q = 0 gives exactly 0.
  if (std::abs(q) <= 0.425) {
    // 0.180625 is 0.425 squared, so r falls from there at the centre to 0 at the branch's edge.
    const double r = 0.180625 - q * q;
    return q * polynomial(kA, 7, r) / polynomial(kB, 7, r);
  }
  // A zero tail would make the logarithm infinite, so callers must return before that. A tail of
  // 0.025 gives r = 1.92, which takes the first branch.
  double r = std::sqrt(-std::log(tail));
  double value;
  if (r <= 5.0) {
    r -= 1.6;
    value = polynomial(kC, 7, r) / polynomial(kD, 7, r);
  } else {
    r -= 5.0;
    value = polynomial(kE, 7, r) / polynomial(kF, 7, r);
  }
  // Both tail branches yield a magnitude, so the lower half gets its sign here.
  return q < 0 ? -value : value;
}

}  // namespace

double normal_quantile(double p) {
  if (std::isnan(p) || p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  return quantile_of(p - 0.5, std::min(p, 1.0 - p));
}

// For p = 0.95, q is 0.475 and the tail 0.025, so z is about 1.96 and the result about 3.84. p = 0
// needs no case of its own, since q = 0 gives 0.
double chi_square_1_quantile(double p) {
  if (std::isnan(p) || p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  // The normal quantile of (1 + p) / 2: q = p / 2 and the upper tail (1 - p) / 2, both exact.
  const double z = quantile_of(0.5 * p, 0.5 * (1.0 - p));
  return z * z;
}

// For i = 1 this gives 0.625 / 10.25 = 0.061 with n = 10, and 0.5 / 20 = 0.025 with n = 20.
double plotting_position(int i, int n) {
  const double a = n <= 10 ? 0.375 : 0.5;
  return (i - a) / (n + 1 - 2 * a);
}
