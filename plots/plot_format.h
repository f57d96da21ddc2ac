#pragma once

#include <string>

// What a plot file may be, told without Qt, so that the command line checks an output name
// before it hands the drawing to the program that links the drawing libraries.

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
