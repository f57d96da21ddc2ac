#pragma once

#include <string>

#include "plots/plot_figure.h"
#include "plots/plot_format.h"

struct PlotDecorations;

// Writes the figure to `path` as SVG, PNG (at page.png_dpi, which the file records) or PDF,
// the format told by the extension, through a temporary file beside it that is renamed into
// place, so a failed save leaves an earlier file whole. Needs a QGuiApplication (for the fonts),
// not a display. Returns an empty text on success, else the reason.
std::string save_plot(const PlotFigure& figure, const std::string& path, const PlotPage& page,
                      const PlotDecorations* decorations = nullptr);
