#pragma once

#include "plots/plot_figure.h"

// Where a plot's data area lies on the drawing surface and which values it shows: the link
// between data and screen that drawing and pointing share. Surface coordinates grow to the
// right and downwards.
struct PlotFrame {
  double left = 0, top = 0, width = 1, height = 1;
  Scale x;
  Scale y;

  double surface_x(double value) const { return left + x.to_unit(value) * width; }
  double surface_y(double value) const { return top + height - y.to_unit(value) * height; }
  // Places of a surface point in units of the two scales (0..1 inside the area).
  double unit_x(double surface) const { return (surface - left) / width; }
  double unit_y(double surface) const { return (top + height - surface) / height; }
  bool contains(double sx, double sy) const {
    return sx >= left && sx <= left + width && sy >= top && sy <= top + height;
  }
};

// Where a point is drawn: at its values, or, for a value beyond the figure's own axis range
// (an outlier the range leaves out), just inside the edge of that range, flagged.
struct ShownPlace {
  double x;
  double y;
  bool at_edge;
};
ShownPlace shown_place(const PlotFigure& figure, const PlotPoint& point);
// How many points are drawn at the edge.
int points_at_edge(const PlotFigure& figure);

// The index in figure.points of the point nearest to the surface place (sx, sy) among those
// shown in the frame (at their shown places) and no farther than `radius`; -1 when there is none.
// Of equally near points the one drawn last (on top) wins, as the eye sees it.
int nearest_point(const PlotFigure& figure, const PlotFrame& frame, double sx, double sy,
                  double radius);
