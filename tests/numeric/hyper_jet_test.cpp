/*
 * Checks HyperJet derivatives against central differences of one generic function, evaluated with
 * jets and with plain doubles. The gradient is compared with differences of values and the Hessian
 * with differences of jet gradients, so the second check builds on the first.
 */
#include "numeric/hyper_jet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HyperJet, GradientAndHessianMatchCentralDifferences) {
  // A function of three variables with every operation the jet has.
  auto f = [](auto a, auto b, auto c) {
    using std::log;
    // At the test point the logarithm's argument is 1.49 and the divisor 1.3, so steps of h stay
    // well inside the domain.
    return log(a * b + c * c) / (2.0 - a) + 3.0 * (b - c) * a;
  };
  const double at[3] = {0.7, 1.9, -0.4};
  using Jet = HyperJet<3>;
  const Jet jet = f(Jet::variable(at[0], 0), Jet::variable(at[1], 1), Jet::variable(at[2], 2));
  auto value = [&](const double* p) { return f(p[0], p[1], p[2]); };
  EXPECT_DOUBLE_EQ(jet.value, value(at));
  const double h = 1e-4;  // central differences of a smooth function: error about h^2
  for (int k = 0; k < 3; ++k) {
    double up[3] = {at[0], at[1], at[2]}, down[3] = {at[0], at[1], at[2]};
    up[k] += h;
    down[k] -= h;
    EXPECT_NEAR(jet.gradient[k], (value(up) - value(down)) / (2 * h), 1e-7) << k;
    for (int l = 0; l < 3; ++l) {
      // Differencing the gradient once divides rounding error by 2h; differencing values twice
      // would divide it by about h squared.
      auto gradient_k = [&](const double* p) {
        return Jet(f(Jet::variable(p[0], 0), Jet::variable(p[1], 1), Jet::variable(p[2], 2)))
            .gradient[k];
      };
      double up_l[3] = {at[0], at[1], at[2]}, down_l[3] = {at[0], at[1], at[2]};
      up_l[l] += h;
      down_l[l] -= h;
      SCOPED_TRACE(testing::Message() << "d2/d" << k << "d" << l);
      EXPECT_NEAR(jet.second(k, l), (gradient_k(up_l) - gradient_k(down_l)) / (2 * h), 1e-6);
    }
  }
}

}  // namespace
