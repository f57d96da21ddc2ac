/*
 * Checks summary_gene_derivatives against automatic second-order differentiation of
 * summary_gene_nll. Each gene is paired with each point; the jets are evaluated once per pair, and
 * their value, gradient and Hessian serve as the reference for both settings of means_only.
 */
#include "model/summary_gene_derivatives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model_test_data.h"
#include "numeric/hyper_jet.h"

namespace {

TEST(SummaryGeneDerivatives, AgreeWithSecondOrderDifferentiationOfTheLikelihood) {
  const std::vector<GeneSummary> genes = summarise_genes(
      make_expression_data({{{1000.f, 1210.f, 870.f, 1105.f}, {980.f, 1190.f, 905.f, 1010.f}},
                            {{-40.f, -75.f, -10.f}, {300.f, 350.f, 280.f}},
                            {{700.f}, {650.f}}}));
  struct Point {
    double u[5], mu_x, mu_y;
  };
  // The points take rho_eps with either sign and include a zero fourth entry and a zero mean.
  const Point points[] = {{{0.15, 0.2, 0.6, 900.0, 2025.0}, 1000.0, 1000.0},
                          {{0.3, 0.1, -0.9, 0.0, 4.0}, 20.0, 310.0},
                          {{0.05, 0.4, 0.2, 3600.0, 10.0}, 0.0, 640.0}};
  using Jet = HyperJet<kGeneUnknowns>;
  for (std::size_t i = 0; i < genes.size(); ++i) {
    for (const Point& point : points) {
      SCOPED_TRACE(testing::Message() << "gene " << i << " at means " << point.mu_x << ", "
                                      << point.mu_y << " rho_eps " << point.u[2]);
      Jet v[kGeneUnknowns];
      // The seed index must equal the slot in v, because gradient[k] and second(k, l) are compared
      // with d entry by entry.
      for (int k = 0; k < 5; ++k) v[k] = Jet::variable(point.u[k], k);
      v[kGeneMuX] = Jet::variable(point.mu_x, kGeneMuX);
      v[kGeneMuY] = Jet::variable(point.mu_y, kGeneMuY);
      const Jet jet = summary_gene_nll<Jet>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], genes[i]);
      for (const bool means_only : {false, true}) {
        GeneDerivatives d;
        summary_gene_derivatives(point.u, point.mu_x, point.mu_y, genes[i], means_only, d);
        EXPECT_NEAR(d.value, jet.value, 1e-12 * std::abs(jet.value));
        // With means_only set, entries before kGeneMuX are not compared, so nothing is required of
        // them here.
        const int first = means_only ? kGeneMuX : 0;
        // Both are exact; they differ by the rounding of different orders of operations.
        for (int k = first; k < kGeneUnknowns; ++k) {
          // The 1e-6 term keeps the tolerance above zero, at 1e-15, where the gradient entry
          // vanishes.
          const double g_scale = 1e-9 * (std::abs(jet.gradient[k]) + 1e-6);
          EXPECT_NEAR(d.gradient[k], jet.gradient[k], g_scale) << k;
          for (int l = first; l < kGeneUnknowns; ++l) {
            // Relative to the entry's row and column scales: Hessian entries span many orders
            // of magnitude (a variance of thousands against a correlation).
            const double h = jet.second(k, l);
            // Diagonal entries 4 and 1e-6 give a scale of 0.002, so a zero cross entry may be off
            // by 2e-12. The absolute value matters because the diagonal product can be negative
            // away from a minimum.
            const double scale = std::sqrt(std::abs(jet.second(k, k) * jet.second(l, l)));
            EXPECT_NEAR(d.hessian[k][l], h, 1e-9 * (std::abs(h) + scale)) << k << ", " << l;
          }
        }
      }
    }
  }
}

}  // namespace
