#pragma once

#include <vector>

// Where the labels of the picked gene's points go: beside each point, never over another label
// or another point's ring (the two points of one gene in the fit plot often lie close together).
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

// One box per request, `height` tall. Each starts right of its point, `clearance` from it (left
// of it when it would cross `area`'s right edge), centred on the point's height; while it covers
// an earlier box or the ring (radius `clearance`) of another point it moves by one line at a
// time, below, above, twice below, ..., staying within the area's height, for a few lines at
// most.
std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests, double height,
                                   double clearance, const LabelBox& area);
