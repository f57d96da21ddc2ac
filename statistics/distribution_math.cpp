#include "statistics/distribution_math.h"

#include <cmath>
#include <limits>

namespace {

// Below this the recurrences shift x up; above it the asymptotic series is accurate to double
// precision with the terms used.
constexpr double kAsymptoticFrom = 20.0;
constexpr double kLentzTiny = 1e-300;
constexpr double kBetaEpsilon = 1e-16;
constexpr int kBetaMaxTerms = 10000;

}  // namespace

double digamma(double x) {
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  double shift = 0.0;
  while (x < kAsymptoticFrom) {
    shift -= 1.0 / x;
    x += 1.0;
  }
  const double r = 1.0 / (x * x);
  // ln x - 1/(2x) - sum B_2k / (2k x^2k)
  const double series =
      r * (1.0 / 12 - r * (1.0 / 120 - r * (1.0 / 252 - r * (1.0 / 240 - r * (1.0 / 132)))));
  return shift + std::log(x) - 0.5 / x - series;
}

double trigamma(double x) {
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  double shift = 0.0;
  while (x < kAsymptoticFrom) {
    shift += 1.0 / (x * x);
    x += 1.0;
  }
  const double r = 1.0 / (x * x);
  // 1/x + 1/(2x^2) + sum B_2k / x^(2k+1)
  const double series =
      (1.0 / 6 - r * (1.0 / 30 - r * (1.0 / 42 - r * (1.0 / 30 - r * (5.0 / 66))))) * r / x;
  return shift + 1.0 / x + 0.5 * r + series;
}

double tetragamma(double x) {
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  double shift = 0.0;
  while (x < kAsymptoticFrom) {
    shift -= 2.0 / (x * x * x);
    x += 1.0;
  }
  const double r = 1.0 / (x * x);
  // -1/x^2 - 1/x^3 - sum (2k+1) B_2k / x^(2k+2)
  const double series =
      r * r * (0.5 - r * (1.0 / 6 - r * (1.0 / 6 - r * (3.0 / 10 - r * (5.0 / 6)))));
  return shift - r - r / x - series;
}

double trigamma_inverse(double y) {
  if (!(y > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  // Far out, trigamma(x) ~ 1/x (large x) and ~ 1/x^2 (small x) are exact to double precision.
  if (y > 1e7) return 1.0 / std::sqrt(y);
  if (y < 1e-6) return 1.0 / y;
  double x = 0.5 + 1.0 / y;
  for (int iteration = 0; iteration < 50; ++iteration) {
    const double tri = trigamma(x);
    const double step = tri * (1.0 - tri / y) / tetragamma(x);
    x += step;
    if (-step / x < 1e-8) break;
  }
  return x;
}

double incomplete_beta(double x, double a, double b) {
  if (std::isnan(x) || std::isnan(a) || std::isnan(b))
    return std::numeric_limits<double>::quiet_NaN();
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  // The continued fraction converges fast only below the mean; use the symmetry above it.
  if (x > (a + 1.0) / (a + b + 2.0)) return 1.0 - incomplete_beta(1.0 - x, b, a);

  const double log_front =
      std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < kLentzTiny) d = kLentzTiny;
  d = 1.0 / d;
  double fraction = d;
  for (int m = 1; m <= kBetaMaxTerms; ++m) {
    const double two_m = 2.0 * m;
    double term = m * (b - m) * x / ((a + two_m - 1.0) * (a + two_m));
    d = 1.0 + term * d;
    if (std::fabs(d) < kLentzTiny) d = kLentzTiny;
    c = 1.0 + term / c;
    if (std::fabs(c) < kLentzTiny) c = kLentzTiny;
    d = 1.0 / d;
    fraction *= d * c;
    term = -(a + m) * (a + b + m) * x / ((a + two_m) * (a + two_m + 1.0));
    d = 1.0 + term * d;
    if (std::fabs(d) < kLentzTiny) d = kLentzTiny;
    c = 1.0 + term / c;
    if (std::fabs(c) < kLentzTiny) c = kLentzTiny;
    d = 1.0 / d;
    const double change = d * c;
    fraction *= change;
    if (std::fabs(change - 1.0) < kBetaEpsilon) break;
  }
  return std::exp(log_front) * fraction / a;
}

double t_two_sided_p(double t, double df) {
  if (std::isnan(t) || std::isnan(df) || !(df > 0.0))
    return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(df)) return std::erfc(std::fabs(t) / std::sqrt(2.0));
  if (std::isinf(t)) return 0.0;
  // P(|T| >= |t|) = I_{df / (df + t^2)}(df / 2, 1 / 2).
  const double t_sq = t * t;
  return incomplete_beta(df / (df + t_sq), df / 2.0, 0.5);
}
