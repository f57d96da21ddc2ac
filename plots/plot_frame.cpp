#include "plots/plot_frame.h"

#include <cmath>

int nearest_point(const PlotFigure& figure, const PlotFrame& frame, double sx, double sy,
                  double radius) {
  int nearest = -1;
  bool nearest_on_top = false;
  double nearest_square = radius * radius;
  for (std::size_t k = 0; k < figure.points.size(); ++k) {
    const PlotPoint& point = figure.points[k];
    if (!frame.x.shows(point.x) || !frame.y.shows(point.y)) continue;
    const double dx = frame.surface_x(point.x) - sx, dy = frame.surface_y(point.y) - sy;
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
