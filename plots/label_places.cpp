#include "plots/label_places.h"

#include <algorithm>

namespace {

constexpr int kMostShifts = 8;

}  // namespace

std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests, double height,
                                   double clearance, const LabelBox& area) {
  std::vector<LabelBox> boxes;
  for (std::size_t k = 0; k < requests.size(); ++k) {
    const LabelRequest& request = requests[k];
    auto covers_another = [&](const LabelBox& box) {
      for (const LabelBox& earlier : boxes)
        if (box.overlaps(earlier)) return true;
      for (std::size_t j = 0; j < requests.size(); ++j) {
        const LabelBox ring{requests[j].x - clearance, requests[j].y - clearance, 2 * clearance,
                            2 * clearance};
        if (j != k && box.overlaps(ring)) return true;
      }
      return false;
    };
    LabelBox box{request.x + clearance, request.y - height / 2, request.width, height};
    if (box.left + box.width > area.left + area.width)
      box.left = request.x - clearance - request.width;
    const double lowest_top = std::max(area.top, area.top + area.height - height);
    const double centred = box.top;
    for (int shift = 1; shift <= kMostShifts && covers_another(box); ++shift) {
      const double lines = (shift + 1) / 2;
      box.top =
          std::clamp(centred + (shift % 2 == 1 ? lines : -lines) * height, area.top, lowest_top);
    }
    boxes.push_back(box);
  }
  return boxes;
}
