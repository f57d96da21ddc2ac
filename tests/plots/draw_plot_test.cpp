#include "plots/draw_plot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <cmath>

#include "plots/fit_figure.h"
#include "plots/results_figures.h"
#include "plots/save_plot.h"
#include "results/read_fit_inputs.h"
#include "results/read_gene_results.h"
#include "support/test_files.h"

// The drawing checked by its structure, not by its pixels' exact values, which change with the
// font rasteriser: what an SVG holds (title, labels, one circle per point in its series'
// colour), and where a PNG has colour.

namespace {

GeneResults fixture_results() {
  GeneResults results;
  EXPECT_EQ(read_gene_results(fixture_path("results/small.tsv"), results), "");
  return results;
}

PlotFigure fixture_fit() {
  ExpressionData data;
  ErrorModel model{};
  EXPECT_EQ(read_fit_inputs(fixture_path("golden/small.sig"), fixture_path("golden/small.mod"),
                            data, model),
            "");
  return fit_figure(data, model);
}

int count_of(const QString& text, const QString& pattern) {
  return static_cast<int>(text.count(QRegularExpression(pattern)));
}

// The circles inside the groups filled with one colour.
int circles_filled(const QString& svg, Rgb colour) {
  const QString fill = QString("fill=\"#%1\"").arg(colour, 6, 16, QChar('0'));
  int circles = 0;
  for (const QString& group : svg.split("<g ")) {
    if (!group.startsWith(fill)) continue;
    circles += count_of(group, "<circle ");
  }
  return circles;
}

// A marker's diameter and a little, in points.
constexpr double kMarkerSpan = 4.0;

QColor pixel_at(const QImage& image, double x, double y) {
  return image.pixelColor(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

}  // namespace

TEST(SavePlot, EachPlotAsSvgHoldsItsTextsAndOneCirclePerPointInItsSeriesColour) {
  TempDir dir;
  const GeneResults results = fixture_results();
  const PlotFigure figures[] = {ma_figure(results, GeneCut{}), volcano_figure(results, GeneCut{}),
                                qq_figure(results), fixture_fit()};
  for (const PlotFigure& figure : figures) {
    SCOPED_TRACE(figure.title);
    const std::string path = dir.file(std::string(plot_kind_name(figure.kind)) + ".svg");
    ASSERT_EQ(save_plot(figure, path, PlotPage{}), "");
    const QString svg = QString::fromStdString(read_file(path));
    EXPECT_TRUE(svg.startsWith("<?xml"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 504 360\""));  // 7 x 5 inches in points
    for (const std::string& text : {figure.title, figure.x.label, figure.y.label})
      EXPECT_TRUE(svg.contains(">" + QString::fromStdString(text).toHtmlEscaped() + "</text>"))
          << text;
    for (std::size_t s = 0; s < figure.series.size(); ++s) {
      int points = 0;
      for (const PlotPoint& point : figure.points) points += point.series == static_cast<int>(s);
      // Each series' points and its legend marker.
      EXPECT_EQ(circles_filled(svg, figure.series[s].colour), points + 1) << figure.series[s].label;
    }
    const int legend_lines =
        static_cast<int>(std::count_if(figure.lines.begin(), figure.lines.end(),
                                       [](const PlotLine& l) { return !l.label.empty(); }));
    EXPECT_GE(count_of(svg, "<polyline"), static_cast<int>(figure.lines.size()) + legend_lines);
  }
}

TEST(SavePlot, ThePickedGenesLabelNamesItsChannelInTheFitPlotOnly) {
  TempDir dir;
  PlotDecorations picked;
  picked.selected_gene = 0;
  picked.selected_label = "n0";
  const PlotFigure fit = fixture_fit();
  ASSERT_EQ(save_plot(fit, dir.file("fit.svg"), PlotPage{}, &picked), "");
  const QString fit_svg = QString::fromStdString(read_file(dir.file("fit.svg")));
  // One point per channel, each labelled with its own.
  EXPECT_EQ(count_of(fit_svg, ">n0 \\(X\\)</text>"), 1);
  EXPECT_EQ(count_of(fit_svg, ">n0 \\(Y\\)</text>"), 1);
  ASSERT_EQ(save_plot(qq_figure(fixture_results()), dir.file("qq.svg"), PlotPage{}, &picked), "");
  const QString qq_svg = QString::fromStdString(read_file(dir.file("qq.svg")));
  EXPECT_EQ(count_of(qq_svg, ">n0</text>"), 1);
}

TEST(SavePlot, WritesPngAtTheChosenResolutionAndPdf) {
  TempDir dir;
  const PlotFigure figure = ma_figure(fixture_results(), GeneCut{});
  PlotPage page;
  page.png_dpi = 150;
  ASSERT_EQ(save_plot(figure, dir.file("ma.PNG"), page), "");
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(dir.file("ma.PNG"))));
  EXPECT_EQ(image.width(), 1050);
  EXPECT_EQ(image.height(), 750);
  EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150, 0.5);
  ASSERT_EQ(save_plot(figure, dir.file("ma.pdf"), page), "");
  const std::string pdf = read_file(dir.file("ma.pdf"));
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  // The same plot gives the same bytes: the writer's time stamp is fixed.
  qunsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(save_plot(figure, dir.file("ma.pdf"), page), "");
  EXPECT_NE(read_file(dir.file("ma.pdf")).find("/CreationDate (D:19700101000000"),
            std::string::npos);
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  ASSERT_EQ(save_plot(figure, dir.file("ma.pdf"), page), "");
  qunsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NE(read_file(dir.file("ma.pdf")).find("/CreationDate (D:20231114221320"),
            std::string::npos);
}

TEST(SavePlot, RefusesAnUnknownFormatAndReportsAFileThatCannotBeWritten) {
  TempDir dir;
  const PlotFigure figure = qq_figure(fixture_results());
  EXPECT_EQ(save_plot(figure, dir.file("qq.jpg"), PlotPage{}),
            "'" + dir.file("qq.jpg") + "' does not end in .svg, .png or .pdf");
  const std::string inside_missing = dir.file("no/such/folder/qq.svg");
  EXPECT_TRUE(save_plot(figure, inside_missing, PlotPage{})
                  .starts_with("'" + inside_missing + "' cannot be written"));
  EXPECT_EQ(plot_format_of("x.Svg"), PlotFormat::svg);
  EXPECT_EQ(plot_format_of("svg"), PlotFormat::unknown);
}

// Whether a drawn pixel shows a colour: the channels that are strong in it stand out from the
// others (grey has none), however pale its opacity makes it.
bool shows_colour(const QColor& pixel, Rgb colour) {
  const QColor wanted(QRgb(0xff000000u | colour));
  if (pixel == QColor(Qt::white)) return false;
  const int want[] = {wanted.red(), wanted.green(), wanted.blue()};
  const int got[] = {pixel.red(), pixel.green(), pixel.blue()};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      if (want[a] - want[b] > 60 && got[a] - got[b] < 20) return false;
      if (std::abs(want[a] - want[b]) < 10 && std::abs(got[a] - got[b]) > 25) return false;
    }
  return true;
}

TEST(DrawPlot, EachPlotOfTheFixtureDrawsItsPointsAndLinesWhereItsFrameSays) {
  const GeneResults results = fixture_results();
  const PlotFigure figures[] = {ma_figure(results, GeneCut{}), volcano_figure(results, GeneCut{}),
                                qq_figure(results), fixture_fit()};
  const double unit = 1.5;
  for (const PlotFigure& figure : figures) {
    SCOPED_TRACE(figure.title);
    QImage image(756, 540, QImage::Format_RGB32);
    // The points alone, each in its series' colour at its place.
    PlotFigure points = figure;
    points.lines.clear();
    PlotFrame frame;
    {
      QPainter painter(&image);
      frame = draw_plot(painter, points, QRectF(0, 0, 756, 540), unit);
    }
    ASSERT_FALSE(figure.points.empty());
    int checked = 0;
    for (const PlotPoint& point : figure.points) {
      const ShownPlace place = shown_place(figure, point);
      const double sx = frame.surface_x(place.x), sy = frame.surface_y(place.y);
      // A point that another series' point overlaps shows a blend of both.
      bool overlapped = false;
      for (const PlotPoint& other : figure.points) {
        const ShownPlace there = shown_place(figure, other);
        overlapped |= other.series != point.series &&
                      std::hypot(frame.surface_x(there.x) - sx, frame.surface_y(there.y) - sy) <
                          kMarkerSpan * unit;
      }
      if (overlapped) continue;
      ++checked;
      const QColor pixel = pixel_at(image, sx, sy);
      EXPECT_TRUE(shows_colour(pixel, figure.series[point.series].colour))
          << "gene " << point.gene << " at " << place.x << ", " << place.y << ": "
          << pixel.name().toStdString();
    }
    EXPECT_GE(checked, static_cast<int>(figure.points.size()) / 2);
    // The lines alone, through their vertices in the data area.
    PlotFigure lines = figure;
    lines.points.clear();
    {
      QPainter painter(&image);
      frame = draw_plot(painter, lines, QRectF(0, 0, 756, 540), unit);
    }
    // The data area less a margin, where a line's pixels are its own.
    const double margin = 3;
    const double left = frame.left + margin, right = frame.left + frame.width - margin;
    const double top = frame.top + margin, bottom = frame.top + frame.height - margin;
    for (const PlotLine& line : figure.lines) {
      SCOPED_TRACE(line.label);
      int inside = 0, coloured = 0;
      for (std::size_t k = 0; k + 1 < line.x.size(); ++k) {
        const double x0 = frame.surface_x(line.x[k]), y0 = frame.surface_y(line.y[k]);
        const double dx = frame.surface_x(line.x[k + 1]) - x0;
        const double dy = frame.surface_y(line.y[k + 1]) - y0;
        // The part of the segment inside (a reference line reaches far beyond the area).
        double t0 = 0, t1 = 1;
        const double p[] = {-dx, dx, -dy, dy};
        const double q[] = {x0 - left, right - x0, y0 - top, bottom - y0};
        for (int side = 0; side < 4; ++side) {
          if (p[side] == 0) {
            if (q[side] < 0) t1 = -1;
            continue;
          }
          const double t = q[side] / p[side];
          if (p[side] < 0)
            t0 = std::max(t0, t);
          else
            t1 = std::min(t1, t);
        }
        if (t0 >= t1) continue;
        // Places along it: a dashed line shows at a good share of them, a solid one at all.
        for (int step = 0; step < 20; ++step) {
          const double t = t0 + (t1 - t0) * (step + 0.5) / 20;
          ++inside;
          coloured += shows_colour(pixel_at(image, x0 + t * dx, y0 + t * dy), line.colour);
        }
      }
      EXPECT_GT(inside, 0);
      EXPECT_GE(coloured, line.dashed ? inside / 3 : inside * 9 / 10)
          << coloured << " of " << inside;
    }
  }
}

TEST(DrawPlot, OverlappingCloudsOfTwoSeriesTakeTurnsSoNeitherHidesTheOther) {
  // Two clouds over one another, as X and Y lie in the fit plot: each place holds the X point
  // of one gene and the Y point of another, far from it in the file.
  PlotFigure figure;
  figure.x = {"x", {0, 41, false}};
  figure.y = {"y", {0, 21, false}};
  figure.series = {{"X", 0x00ff00, 1.0, false}, {"Y", 0x0000ff, 1.0, false}};
  for (int gene = 0; gene < 800; ++gene) {
    const int y_place = (gene + 400) % 800;
    figure.points.push_back({1.0 + gene % 40, 1.0 + gene / 40, gene, 0});
    figure.points.push_back({1.0 + y_place % 40, 1.0 + y_place / 40, gene, 1});
  }
  for (const bool svg : {false, true}) {
    SCOPED_TRACE(svg ? "svg" : "raster");
    QImage image(756, 540, QImage::Format_RGB32);
    PlotFrame frame;
    if (svg) {
      // The vector path: drawn as SVG at 72 dpi, rendered into the image at 1.5 times that.
      QBuffer buffer;
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(504, 360));
      generator.setViewBox(QRect(0, 0, 504, 360));
      generator.setResolution(72);
      {
        QPainter painter(&generator);
        frame = draw_plot(painter, figure, QRectF(0, 0, 504, 360), 1.0);
      }
      QSvgRenderer renderer(buffer.data());
      image.fill(Qt::white);
      QPainter painter(&image);
      renderer.render(&painter, QRectF(0, 0, 756, 540));
      frame.left *= 1.5;
      frame.top *= 1.5;
      frame.width *= 1.5;
      frame.height *= 1.5;
    } else {
      QPainter painter(&image);
      frame = draw_plot(painter, figure, QRectF(0, 0, 756, 540), 1.5);
    }
    int green = 0, blue = 0;
    for (const PlotPoint& point : figure.points) {
      if (point.series != 0) continue;
      const QColor pixel = pixel_at(image, frame.surface_x(point.x), frame.surface_y(point.y));
      green += pixel.green() > 200 && pixel.blue() < 60;
      blue += pixel.blue() > 200 && pixel.green() < 60;
    }
    EXPECT_GT(green, 200);
    EXPECT_GT(blue, 200);
  }
}

TEST(DrawPlot, PutsEachPointWhereTheFrameSaysAndMarksSearchHits) {
  PlotFigure figure;
  figure.title = "t";
  figure.x = {"x", {0, 10, false}};
  figure.y = {"y", {0, 10, false}};
  figure.series = {{"s", 0x0000ff, 1.0, false}};
  figure.points = {{2, 3, 0, 0}, {8, 7, 1, 0}};
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  PlotDecorations decorations;
  decorations.marked_genes = {1};
  PlotFrame frame;
  {
    QPainter painter(&image);
    frame = draw_plot(painter, figure, QRectF(0, 0, 600, 400), 1.0, decorations);
  }
  // The background is white, the frame inside the picture.
  EXPECT_EQ(pixel_at(image, 1, 1), QColor(Qt::white));
  EXPECT_GT(frame.left, 10);
  EXPECT_LT(frame.left + frame.width, 600);
  EXPECT_LT(frame.top + frame.height, 400);
  for (const PlotPoint& point : figure.points) {
    const QColor colour = pixel_at(image, frame.surface_x(point.x), frame.surface_y(point.y));
    EXPECT_EQ(colour.blue(), 255) << point.gene;
    EXPECT_LT(colour.red(), 60) << point.gene;
  }
  // The search hit's ring lies 4.5 points right of its centre; the other point has none.
  const QColor ring = pixel_at(image, frame.surface_x(8) + 4.5, frame.surface_y(7));
  EXPECT_NE(ring, QColor(Qt::white));
  EXPECT_GT(ring.red(), ring.blue() + 40);  // orange, blended with white at its edges
  EXPECT_EQ(pixel_at(image, frame.surface_x(2) + 4.5, frame.surface_y(3)), QColor(Qt::white));
  // A point beyond the figure's range is drawn just inside its edge, where pointing finds it.
  figure.points.push_back({50, 3, 2, 0});
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    frame = draw_plot(painter, figure, QRectF(0, 0, 600, 400), 1.0, decorations);
  }
  const ShownPlace edge = shown_place(figure, figure.points[2]);
  ASSERT_TRUE(edge.at_edge);
  const QColor at_edge = pixel_at(image, frame.surface_x(edge.x), frame.surface_y(edge.y));
  EXPECT_GT(at_edge.blue(), 200);  // the series' blue, within the ring that flags it
  EXPECT_LT(at_edge.red(), 100);
  EXPECT_GT(frame.surface_x(edge.x), frame.left + frame.width - 3 * kMarkerSpan);
  EXPECT_EQ(nearest_point(figure, frame, frame.surface_x(edge.x), frame.surface_y(edge.y), 2), 2);
  figure.points.pop_back();

  // Zoomed in on the first point, the second leaves the picture.
  decorations.zoomed = true;
  decorations.x_view = {1, 3, false};
  decorations.y_view = {2, 4, false};
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    frame = draw_plot(painter, figure, QRectF(0, 0, 600, 400), 1.0, decorations);
  }
  EXPECT_NEAR(frame.surface_x(2), frame.left + frame.width / 2, 1e-9);
  EXPECT_EQ(pixel_at(image, frame.surface_x(2), frame.surface_y(3)).blue(), 255);
}
