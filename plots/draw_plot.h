#pragma once

#include <QRectF>
#include <string>
#include <vector>

#include "plots/plot_figure.h"
#include "plots/plot_frame.h"

class QPainter;

// What the window adds to a figure: the part of it in view, the genes a search found and the
// gene the user picked.
struct PlotDecorations {
  bool zoomed = false;  // when set, x_view and y_view replace the figure's scales
  Scale x_view;
  Scale y_view;
  std::vector<int> marked_genes;  // rings around their points (search hits)
  int selected_gene = -1;         // a larger ring and its label
  std::string selected_label;
};

// The one drawing of every plot, on any QPainter: the window's widget, SVG, PNG and PDF.
// `bounds` is the rectangle to fill, in the painter's coordinates; `unit` is the size of one
// typographic point in those coordinates (1 when they are points, logicalDpi / 72 on a screen),
// so that text, markers and lines keep their printed sizes on every device. The font is
// DejaVu Sans where it exists, so pictures look alike on every machine that has it.
//
// Draws the title, a legend with the count of each series, the axes with their ticks and
// labels, the reference lines, the points (the series marked on_top last; overlapping series in
// turns, a block of points each, so that no cloud hides another) and the lines, then the
// decorations; everything inside the data area is clipped to it. Returns where the data area lies,
// for pointing.
PlotFrame draw_plot(QPainter& painter, const PlotFigure& figure, const QRectF& bounds, double unit,
                    const PlotDecorations& decorations = {});

// The family of the plots' font.
inline constexpr const char* kPlotFontFamily = "DejaVu Sans";
