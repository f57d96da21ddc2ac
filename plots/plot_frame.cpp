#include "plots/plot_frame.h"

#include <cmath>

namespace {

// How far inside the axis range a point beyond it is drawn, as a share of the range: within
// the range's margin, so the whole marker shows.
constexpr double kEdgeInset = 0.018;

double clamped(double value, const Scale& scale, bool& moved) {
  if (value < scale.low) {
    moved = true;
    return scale.from_unit(kEdgeInset);
  }
  if (value > scale.high) {
    moved = true;
    return scale.from_unit(1.0 - kEdgeInset);
  }
  return value;
}

}  // namespace

ShownPlace shown_place(const PlotFigure& figure, const PlotPoint& point) {
  bool moved = false;
  const double x = clamped(point.x, figure.x.scale, moved);
  const double y = clamped(point.y, figure.y.scale, moved);
  return {x, y, moved};
}

int points_at_edge(const PlotFigure& figure) {
  int count = 0;
  for (const PlotPoint& point : figure.points) count += shown_place(figure, point).at_edge;
  return count;
}

int nearest_point(const PlotFigure& figure, const PlotFrame& frame, double sx, double sy,
                  double radius) {
  int nearest = -1;
  bool nearest_on_top = false;
  double nearest_square = radius * radius;
  for (std::size_t k = 0; k < figure.points.size(); ++k) {
    const PlotPoint& point = figure.points[k];
    const ShownPlace place = shown_place(figure, point);
    if (!frame.x.shows(place.x) || !frame.y.shows(place.y)) continue;
    const double dx = frame.surface_x(place.x) - sx, dy = frame.surface_y(place.y) - sy;
    const double square = dx * dx + dy * dy;
    const bool on_top = figure.series[point.series].on_top;
    if (square > nearest_square) continue;
    // At the same distance a later point, or one of a series drawn on top, hides the other.
    if (square == nearest_square && nearest >= 0 && nearest_on_top && !on_top) continue;
    nearest = static_cast<int>(k);
    nearest_square = square;
    nearest_on_top = on_top;
  }
  return nearest;
}
