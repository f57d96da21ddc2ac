#pragma once

#include <string>

#include "plots/plot_figure.h"

struct PlotDecorations;

// A plot file's format, from the file name's extension (case-insensitive).
enum class PlotFormat { svg, png, pdf, unknown };
PlotFormat plot_format_of(const std::string& path);

// The printed size of a saved plot and the resolution of a PNG.
struct PlotPage {
  double width_inches = 7.0;
  double height_inches = 5.0;
  int png_dpi = 300;
};
inline constexpr int kLowestPngDpi = 36;
inline constexpr int kHighestPngDpi = 1200;

// Writes the figure to `path` as SVG, PNG (at page.png_dpi, which the file records) or PDF,
// the format told by the extension, through a temporary file beside it that is renamed into
// place, so a failed save leaves an earlier file whole. Needs a QGuiApplication (for the fonts),
// not a display. Returns an empty text on success, else the reason.
std::string save_plot(const PlotFigure& figure, const std::string& path, const PlotPage& page,
                      const PlotDecorations* decorations = nullptr);
