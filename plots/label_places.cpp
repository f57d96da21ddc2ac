/*
 * Places labels greedily in the order of the requests: each chosen box joins the list that later
 * labels must avoid, and no earlier box is moved again. Each request gets exactly one box at its
 * own index, even when all tried places are taken, and then the fallback may overlap something.
 */
#include "plots/label_places.h"

#include <algorithm>

namespace {

constexpr int kMostShifts = 8;

bool inside(const LabelBox& box, const LabelBox& area) {
  return box.left >= area.left && box.left + box.width <= area.left + area.width &&
         box.top >= area.top && box.top + box.height <= area.top + area.height;
}

}  // namespace

std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests, double height,
                                   double clearance, const LabelBox& area,
                                   const std::vector<LabelBox>& obstacles) {
  std::vector<LabelBox> boxes;
  for (std::size_t k = 0; k < requests.size(); ++k) {
    const LabelRequest& request = requests[k];
    auto covers_another = [&](const LabelBox& box) {
      for (const LabelBox& earlier : boxes)
        if (box.overlaps(earlier)) return true;
      for (const LabelBox& obstacle : obstacles)
        if (box.overlaps(obstacle)) return true;
      for (std::size_t j = 0; j < requests.size(); ++j) {
        // The ring is tested as its bounding square. Requests still waiting for a label count too,
        // so an early label does not cover a later point.
        const LabelBox ring{requests[j].x - clearance, requests[j].y - clearance, 2 * clearance,
                            2 * clearance};
        if (j != k && box.overlaps(ring)) return true;
      }
      return false;
    };
    const double right = request.x + clearance, left = request.x - clearance - request.width;
    const double centred = request.y - height / 2;
    // The fallback: beside the point on the side with room, at its height, within the area.
    LabelBox chosen{
        right + request.width > area.left + area.width ? left : right,
        std::clamp(centred, area.top, std::max(area.top, area.top + area.height - height)),
        request.width, height};
    bool found = false;
    for (int shift = 0; shift <= kMostShifts && !found; ++shift) {
      // The integer division gives 0, 1, 1, 2, 2 lines for shifts 0 to 4; odd shifts go down, even
      // ones up. With height 10, shift 3 moves the box 20 down and shift 4 moves it 20 up.
      const double lines = (shift + 1) / 2;
      const double top = centred + (shift % 2 == 1 ? lines : -lines) * height;
      for (const double side : {right, left}) {
        const LabelBox box{side, top, request.width, height};
        if (inside(box, area) && !covers_another(box)) {
          chosen = box;
          found = true;
          break;
        }
      }
    }
    boxes.push_back(chosen);
  }
  return boxes;
}
