#include "numeric/dvector.h"

#include <gtest/gtest.h>

namespace {

// Every index from the spare nl - 1 to nh lies in the one block: the sanitizer build reports a
// write outside it, and a release of a pointer other than the block's start.
TEST(Dvector, AddressesNlToNhAndTheSpareInOneBlockAndReleasesIt) {
  const struct {
    int nl;
    int nh;
  } cases[] = {{1, 0}, {1, 5}, {0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dvector(" << c.nl << ", " << c.nh << ")");
    double* v = dvector(c.nl, c.nh);
    ASSERT_NE(v, nullptr);
    for (int i = c.nl - 1; i <= c.nh; ++i) v[i] = 0.5 * i + 0.25;
    for (int i = c.nl - 1; i <= c.nh; ++i) EXPECT_EQ(v[i], 0.5 * i + 0.25);
    release_dvector(v, c.nl, c.nh);
  }
}

}  // namespace
