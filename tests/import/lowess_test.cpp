#include "import/lowess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

// Both programs run the same method step by step; on these numbers their fitted values differ
// by at most a few units in the last place (7e-15 where delta interpolates), from how each
// build rounds its sums. 1e-13 of the value leaves room for another build of R.
constexpr double kReferenceTolerance = 1e-13;

// Columns of lowess_reference.txt, written by make_lowess_reference.R beside it.
struct Reference {
  std::vector<double> x, y, lowess_iter4, loess_fit, wide_delta, no_robustness;
};

Reference read_reference() {
  Reference reference;
  std::ifstream stream(fixture_path("import/lowess_reference.txt"));
  std::string line;
  while (std::getline(stream, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double values[6];
    for (double& value : values) fields >> value;
    reference.x.push_back(values[0]);
    reference.y.push_back(values[1]);
    reference.lowess_iter4.push_back(values[2]);
    reference.loess_fit.push_back(values[3]);
    reference.wide_delta.push_back(values[4]);
    reference.no_robustness.push_back(values[5]);
  }
  return reference;
}

void expect_fit(const std::vector<double>& fitted, const std::vector<double>& expected) {
  ASSERT_EQ(fitted.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("point " + std::to_string(k + 1));
    EXPECT_NEAR(fitted[k], expected[k],
                kReferenceTolerance * std::max(1.0, std::fabs(expected[k])));
  }
}

TEST(Lowess, GivesRsFittedValuesWithTiesOutliersAndEachSetting) {
  const Reference r = read_reference();
  ASSERT_EQ(r.x.size(), 58u);
  const double delta = lowess_default_delta(r.x);
  {
    SCOPED_TRACE("lowess(f = 0.3, iter = 4)");
    expect_fit(lowess(r.x, r.y, 0.3, 4, delta), r.lowess_iter4);
  }
  {
    SCOPED_TRACE("loessFit(span = 0.3, iterations = 4), that is lowess(iter = 3)");
    expect_fit(lowess(r.x, r.y, 0.3, 3, delta), r.loess_fit);
  }
  {
    SCOPED_TRACE("delta = 10% of the range: fits at a few points, interpolates between");
    expect_fit(lowess(r.x, r.y, 0.3, 4, 0.1 * (r.x.back() - r.x.front())), r.wide_delta);
  }
  {
    SCOPED_TRACE("f = 0.5, no robustness iterations, delta 0");
    expect_fit(lowess(r.x, r.y, 0.5, 0, 0.0), r.no_robustness);
  }
}

TEST(Lowess, KeepsInputsTooSmallForANeighbourhood) {
  EXPECT_EQ(lowess({1.0}, {5.0}, 0.3, 3, 0.0), std::vector<double>{5.0});
  EXPECT_TRUE(lowess({}, {}, 0.3, 3, 0.0).empty());
}

}  // namespace
