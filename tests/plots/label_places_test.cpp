#include "plots/label_places.h"

#include <gtest/gtest.h>

namespace {

const LabelBox kArea{0, 0, 400, 300};
constexpr double kHeight = 10, kClearance = 6;

}  // namespace

TEST(PlaceLabels, PutsALabelBesideItsPointTurnedInsideNearTheRightEdge) {
  const std::vector<LabelBox> boxes =
      place_labels({{100, 50, 60}, {380, 200, 60}}, kHeight, kClearance, kArea);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].left, 106);
  EXPECT_EQ(boxes[0].top, 45);
  EXPECT_EQ(boxes[1].left, 380 - 6 - 60);
  EXPECT_EQ(boxes[1].top, 195);
}

TEST(PlaceLabels, GoesLeftOfItsPointRatherThanOverASearchHitsRing) {
  const LabelBox hit{150, 45, 9, 9};
  const std::vector<LabelBox> boxes =
      place_labels({{100, 50, 60}}, kHeight, kClearance, kArea, {hit});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].left, 100 - 6 - 60);
  EXPECT_EQ(boxes[0].top, 45);
  // Hemmed in on both sides, one line lower.
  const LabelBox other{50, 45, 9, 9};
  const LabelBox lower = place_labels({{100, 50, 60}}, kHeight, kClearance, kArea, {hit, other})[0];
  EXPECT_EQ(lower.top, 55);
  EXPECT_FALSE(lower.overlaps(hit));
  EXPECT_FALSE(lower.overlaps(other));
}

TEST(PlaceLabels, TwoPointsCloseTogetherGetLabelsThatCoverNeitherLabelNorRing) {
  // The two channels of one gene, a few pixels apart, as in the fit plot; and the same pair at
  // the bottom of the area, where the second label must go up.
  for (const double y : {100.0, 296.0}) {
    SCOPED_TRACE(y);
    const std::vector<LabelRequest> requests = {{100, y, 70}, {112, y - 3, 70}};
    const std::vector<LabelBox> boxes = place_labels(requests, kHeight, kClearance, kArea);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].overlaps(boxes[1]));
    for (std::size_t k = 0; k < 2; ++k) {
      const LabelRequest& other = requests[1 - k];
      const LabelBox ring{other.x - kClearance, other.y - kClearance, 2 * kClearance,
                          2 * kClearance};
      EXPECT_FALSE(boxes[k].overlaps(ring)) << k;
      EXPECT_GE(boxes[k].top, kArea.top);
      EXPECT_LE(boxes[k].top + boxes[k].height, kArea.top + kArea.height);
    }
  }
}
