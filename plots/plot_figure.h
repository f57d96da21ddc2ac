#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plots/scale.h"

// What one plot shows, before any drawing: points in data units, reference lines, the axes and
// the texts. Built by the plain functions of ma_figure.h and its neighbours and drawn by
// draw_plot; nothing here needs a display. Every point and line vertex is finite and, on a log
// axis, positive: the builders leave out what a plot cannot show and count it in `left_out`.

enum class PlotKind { ma, volcano, qq, fit };

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

struct PlotPoint {
  double x;
  double y;
  int gene;    // index into the genes the figure was built from; -1 for none
  int series;  // index into PlotFigure::series
};

struct PlotSeries {
  std::string label;  // for the legend; the count of its points is added there
  Rgb colour;
  double opacity;  // 0..1; crowded grey clouds stay see-through
  bool on_top;     // drawn after the others (the genes past the cut)
};

struct PlotLine {
  std::vector<double> x;
  std::vector<double> y;
  std::string label;  // for the legend; empty for none
  Rgb colour;
  bool dashed;
  bool beneath_points = false;  // a reference line (zero, identity), drawn thinner under the data
};

struct PlotAxis {
  std::string label;
  Scale scale;  // the full range of the data, with its margin
};

struct PlotFigure {
  PlotKind kind = PlotKind::ma;
  std::string title;
  PlotAxis x;
  PlotAxis y;
  std::vector<PlotPoint> points;
  std::vector<PlotSeries> series;
  std::vector<PlotLine> lines;
  int left_out = 0;  // genes (or values) that the plot cannot show
};

// The house colours: grey for the crowd, a strong colour for the genes that matter.
inline constexpr Rgb kCrowdColour = 0x7f7f7f;
inline constexpr Rgb kCutColour = 0xd62728;
inline constexpr Rgb kTrendColour = 0x1f77b4;
inline constexpr Rgb kReferenceColour = 0x333333;
inline constexpr Rgb kChannelXColour = 0x2ca02c;
inline constexpr Rgb kChannelYColour = 0x9467bd;
// The model's curves in darker shades of their channel, so they stand out from its cloud.
inline constexpr Rgb kChannelXCurveColour = 0x1b5e20;
inline constexpr Rgb kChannelYCurveColour = 0x4a148c;

// The kinds as the command line and the window name them: "ma", "volcano", "qq", "fit".
const char* plot_kind_name(PlotKind kind);
// False when `name` is none of them.
bool plot_kind_from_name(const std::string& name, PlotKind& kind);
