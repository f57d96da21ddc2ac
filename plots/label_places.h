#pragma once

#include <vector>

// Where the labels of the picked gene's points go: beside each point, never over another label,
// another point's ring or a search hit's ring when there is room (the two points of one gene in
// the fit plot often lie close together, and a search marks its genes around the picked one).
// Plain geometry in surface coordinates (y grows downwards), so it is tested without a painter.

struct LabelBox {
  double left = 0, top = 0, width = 0, height = 0;
  bool overlaps(const LabelBox& other) const {
    return left < other.left + other.width && other.left < left + width &&
           top < other.top + other.height && other.top < top + height;
  }
};

struct LabelRequest {
  double x, y;   // the point
  double width;  // the label's width, its padding included
};

// One box per request, `height` tall, each tried in turn: right of its point at `clearance` from
// it and centred on its height, then left of it; then one line lower, one line higher, two lines
// lower, ..., right and left each time, for a few lines at most, within `area` and the first
// that covers no earlier box, no ring (radius `clearance`) of another request and no box of
// `obstacles`. When none is free, the first place that stays inside the area.
std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests, double height,
                                   double clearance, const LabelBox& area,
                                   const std::vector<LabelBox>& obstacles = {});
