/*
 * Lays out a plot and paints it from back to front. The texts are measured first, because the tick
 * labels and the wrapped legend decide how much room is left for the data; that area goes into a
 * PlotFrame. Ticks, points, lines and rings then turn their values into painter coordinates
 * through this same frame, so they stay aligned. Points take one of two routes, ready-made images
 * on a raster surface or real ellipses on other ones. Data and decorations are painted under a
 * clip that is lifted before the outline is drawn.
 */
#include "plots/draw_plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "plots/label_places.h"

namespace {

// Sizes in typographic points.
constexpr double kPad = 6.0;
// Like the other sizes here, this is multiplied by `unit` before it is used as a length.
constexpr double kGap = 4.0;
constexpr double kTickLength = 3.5;
constexpr double kTitleSize = 11.0;
constexpr double kTextSize = 9.0;
constexpr double kLegendSize = 8.5;
constexpr double kMarkerRadius = 1.7;
constexpr double kMarkRadius = 4.5;
constexpr double kSelectedRadius = 6.5;
constexpr double kLineWidth = 1.4;
constexpr double kFrameWidth = 0.8;
constexpr int kMostTicksX = 8;
constexpr int kMostTicksY = 7;
constexpr QRgb kGridColour = 0xe6e6e6;
constexpr QRgb kTextColour = 0x1a1a1a;
constexpr QRgb kMarkColour = 0xff7f0e;
constexpr QRgb kSelectedColour = 0x000000;

// The colour value supplies only red, green and blue; the opacity becomes the alpha afterwards.
QColor colour_of(Rgb rgb, double opacity = 1.0) {
  QColor colour(QRgb(0xff000000u | rgb));
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

// Qt scales point sizes by the device's resolution, and the division cancels that. At 96 dpi a
// size of 12 units becomes 9 points, which Qt turns back into 12 pixels.
QFont plot_font(const QPainter& painter, double size_in_units, bool bold = false) {
  QFont font(kPlotFontFamily);
  font.setStyleHint(QFont::SansSerif);
  // A point size that gives text `size_in_units` tall in the painter's coordinates.
  font.setPointSizeF(size_in_units * 72.0 / painter.device()->logicalDpiY());
  font.setBold(bold);
  return font;
}

// Measuring and drawing share these fonts, so the space reserved for a text fits the text drawn.
struct Texts {
  QFont title, text, legend;
};

// The markers of one series as a small image, stamped at every point: far faster than one
// antialiased ellipse per point on a raster surface.
QImage marker_stamp(const QColor& colour, double radius_device) {
  // The two extra pixels leave a margin for the antialiased rim. A radius of 1.7 gives ceil(3.4) +
  // 2 = 6 pixels, with the centre at 3.
  const int size = static_cast<int>(std::ceil(2 * radius_device)) + 2;
  QImage stamp(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would otherwise show around the disc.
  stamp.fill(Qt::transparent);
  QPainter painter(&stamp);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius_device, radius_device);
  return stamp;
}

// A point beyond the axes, drawn at the edge: ringed in the text colour.
QPen edge_pen(double unit) { return QPen(QColor(kTextColour), 0.8 * unit); }

// Starts from the plain stamp, so both kinds have the same size and draw_points can use one
// half-width to centre either. The ring is at least one pixel wide, to stay visible on small
// markers.
QImage edge_marker_stamp(const QColor& colour, double radius_device) {
  QImage stamp = marker_stamp(colour, radius_device);
  QPainter painter(&stamp);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(kTextColour), std::max(1.0, radius_device * 0.45)));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(stamp.width() / 2.0, stamp.height() / 2.0), radius_device,
                      radius_device);
  return stamp;
}

// A block of one series' points, in the order they are drawn.
struct PointBlock {
  // The index of the series in figure.series; `points` holds indexes into figure.points.
  int series;
  std::vector<int> points;
};

// The points of the series of one pass (on top or not), in blocks of a series each, the series
// taking turns: where two clouds overlap (X and Y in the fit plot) neither hides the other, and
// a vector picture still changes colour only once a block.
std::vector<PointBlock> drawing_order(const PlotFigure& figure, bool on_top) {
  // With series of 100 and 70 points the blocks hold 64 of the first, 64 of the second, then the
  // remaining 36 and 6.
  constexpr std::size_t kBlock = 64;
  std::vector<std::vector<int>> members(figure.series.size());
  for (std::size_t k = 0; k < figure.points.size(); ++k) {
    // Used as an index without a check, so each point must name an existing series.
    const int series = figure.points[k].series;
    if (figure.series[series].on_top == on_top) members[series].push_back(static_cast<int>(k));
  }
  std::vector<PointBlock> blocks;
  for (std::size_t start = 0;; start += kBlock) {
    bool any = false;
    for (std::size_t s = 0; s < members.size(); ++s) {
      // A series that has run out drops from the rotation while longer ones go on.
      if (start >= members[s].size()) continue;
      any = true;
      const auto first = members[s].begin() + static_cast<std::ptrdiff_t>(start);
      const auto last = members[s].begin() +
                        static_cast<std::ptrdiff_t>(std::min(members[s].size(), start + kBlock));
      blocks.push_back({static_cast<int>(s), std::vector<int>(first, last)});
    }
    // Ends the otherwise endless loop, at once when the pass has no points.
    if (!any) break;
  }
  return blocks;
}

// Both routes skip places outside the view and take the position from shown_place, which also says
// whether the marker needs the edge ring. Only the way of painting differs.
void draw_points(QPainter& painter, const PlotFigure& figure, const PlotFrame& frame, double unit) {
  const bool raster =
      painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
  const QTransform to_device = painter.worldTransform();
  // The square root of the area factor is the length factor: a painter scaled by 2 has determinant
  // 4, so the stamps are made twice as large.
  const double device_scale = std::sqrt(std::abs(to_device.determinant()));
  const double radius = kMarkerRadius * unit;
  std::vector<QColor> colours;
  std::vector<QImage> stamps, edge_stamps;
  for (const PlotSeries& series : figure.series) {
    colours.push_back(colour_of(series.colour, series.opacity));
    if (raster) {
      stamps.push_back(marker_stamp(colours.back(), radius * device_scale));
      edge_stamps.push_back(edge_marker_stamp(colours.back(), radius * device_scale));
    }
  }
  // The series marked on_top come in the second pass, so they cover the others.
  for (const bool top_pass : {false, true}) {
    for (const PointBlock& block : drawing_order(figure, top_pass)) {
      if (raster) {
        const QImage& stamp = stamps[block.series];
        const double half = stamp.width() / 2.0;
        painter.save();
        // The stamps are already in device pixels, so the transform is applied to the positions by
        // hand and must not act again on the images.
        painter.resetTransform();
        for (const int index : block.points) {
          const ShownPlace place = shown_place(figure, figure.points[index]);
          if (!frame.x.shows(place.x) || !frame.y.shows(place.y)) continue;
          const QPointF at =
              to_device.map(QPointF(frame.surface_x(place.x), frame.surface_y(place.y)));
          if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
          // Whole-pixel positions keep the stamp from being resampled and blurred. A point at
          // 100.3 with a stamp 6 wide starts at 97.3, rounded to 97.
          painter.drawImage(QPointF(std::round(at.x() - half), std::round(at.y() - half)),
                            place.at_edge ? edge_stamps[block.series] : stamp);
        }
        painter.restore();
      } else {
        painter.setBrush(colours[block.series]);
        for (const int index : block.points) {
          const ShownPlace place = shown_place(figure, figure.points[index]);
          if (!frame.x.shows(place.x) || !frame.y.shows(place.y)) continue;
          // Set for each point, because one block can mix ringed and plain markers.
          painter.setPen(place.at_edge ? edge_pen(unit) : QPen(Qt::NoPen));
          painter.drawEllipse(QPointF(frame.surface_x(place.x), frame.surface_y(place.y)), radius,
                              radius);
        }
      }
    }
  }
}

void draw_line(QPainter& painter, const PlotLine& line, const PlotFrame& frame, double unit) {
  QPolygonF polygon;
  for (std::size_t k = 0; k < line.x.size(); ++k) {
    const double sx = frame.surface_x(line.x[k]), sy = frame.surface_y(line.y[k]);
    // A place that cannot be shown is dropped, and its neighbours are joined directly.
    if (std::isfinite(sx) && std::isfinite(sy)) polygon << QPointF(sx, sy);
  }
  // Lines beneath the points are thinner, 0.8 * 1.4 = 1.12 units against 1.4.
  QPen pen(colour_of(line.colour), (line.beneath_points ? 0.8 : 1.0) * kLineWidth * unit);
  if (line.dashed) pen.setStyle(Qt::DashLine);
  // Qt's default square cap would lengthen every dash and narrow the gaps.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(polygon);
}

// One entry of the legend: a sample (a marker, a line, or none) and its text.
struct LegendItem {
  // Selects both the drawing in lay_out_legend and the width in sample_width, so a new kind needs
  // a case in each.
  enum class Sample { marker, edge_marker, line, none } sample;
  QColor colour;
  bool dashed;
  QString text;
};

// The order here is the order on the page: series, labelled lines, then the notes on edge points
// and left-out ones. The notes appear only when their count is above zero.
std::vector<LegendItem> legend_items(const PlotFigure& figure) {
  std::vector<LegendItem> items;
  std::vector<int> counts(figure.series.size(), 0);
  // Counts all points of the figure, so zooming does not change the numbers.
  for (const PlotPoint& point : figure.points) ++counts[point.series];
  for (std::size_t s = 0; s < figure.series.size(); ++s)
    items.push_back(
        {LegendItem::Sample::marker,
         colour_of(figure.series[s].colour, std::max(0.7, figure.series[s].opacity)), false,
         QString::fromStdString(figure.series[s].label) + QString(" (%1)").arg(counts[s])});
  // A line with an empty label is drawn in the plot but gets no entry.
  for (const PlotLine& line : figure.lines)
    if (!line.label.empty())
      items.push_back({LegendItem::Sample::line, colour_of(line.colour), line.dashed,
                       QString::fromStdString(line.label)});
  if (const int at_edge = points_at_edge(figure); at_edge > 0)
    items.push_back({LegendItem::Sample::edge_marker, colour_of(kCrowdColour, 0.7), false,
                     QString("%1 beyond the axes, at the edge").arg(at_edge)});
  if (figure.left_out > 0)
    items.push_back(
        {LegendItem::Sample::none, QColor(), false, QString("%1 not shown").arg(figure.left_out)});
  return items;
}

double sample_width(const LegendItem& item, double unit) {
  switch (item.sample) {
    case LegendItem::Sample::marker:
    case LegendItem::Sample::edge_marker:
      return 2 * kMarkerRadius * unit * 1.6 + kGap * unit * 0.6;
    case LegendItem::Sample::line:
      return 14 * unit + kGap * unit * 0.6;
    case LegendItem::Sample::none:
      break;
  }
  return 0;
}

// The legend below the title, wrapped onto as many lines as the width needs. With `draw` unset
// it only measures. Returns the number of lines.
int lay_out_legend(QPainter& painter, const PlotFigure& figure, const Texts& texts, double left,
                   double right, double top, double unit, bool draw) {
  // Measured against the painter's device, because text widths depend on its resolution.
  const QFontMetricsF metrics(texts.legend, painter.device());
  const double item_gap = 3 * kGap * unit;
  double x = left;
  int lines = 1;
  painter.setFont(texts.legend);
  for (const LegendItem& item : legend_items(figure)) {
    const double width = sample_width(item, unit) + metrics.horizontalAdvance(item.text);
    // The first item of a line stays even when it is too wide, which avoids empty lines. With left
    // 0, right 100, gap 12 and two items 60 wide, the second would end at 132 and so wraps.
    if (x > left && x + width > right) {
      ++lines;
      x = left;
    }
    const double line_top = top + (lines - 1) * metrics.height();
    const double middle = line_top + metrics.height() / 2;
    // Measuring and drawing run the same loop, so the line count found first matches what is
    // painted later.
    if (draw) {
      const double r = kMarkerRadius * unit * 1.6;
      switch (item.sample) {
        case LegendItem::Sample::marker:
        case LegendItem::Sample::edge_marker:
          painter.setPen(item.sample == LegendItem::Sample::edge_marker ? edge_pen(unit)
                                                                        : QPen(Qt::NoPen));
          painter.setBrush(item.colour);
          painter.drawEllipse(QPointF(x + r, middle), r, r);
          break;
        case LegendItem::Sample::line: {
          QPen pen(item.colour, kLineWidth * unit);
          if (item.dashed) pen.setStyle(Qt::DashLine);
          painter.setPen(pen);
          painter.drawLine(QPointF(x, middle), QPointF(x + 14 * unit, middle));
          break;
        }
        case LegendItem::Sample::none:
          break;
      }
      // The sample may have left another pen or none, and text is drawn with the pen.
      painter.setPen(QColor(kTextColour));
      painter.drawText(QPointF(x + sample_width(item, unit), line_top + metrics.ascent()),
                       item.text);
    }
    x += width + item_gap;
  }
  return lines;
}

// The picked gene's name beside each of its points.
struct PointLabel {
  // The centre of the ring, in the painter's coordinates.
  QPointF at;
  QString text;
};

// The labels where place_labels puts them, each on a see-through white box.
void draw_selected_labels(QPainter& painter, const std::vector<PointLabel>& labels,
                          const std::vector<LabelBox>& marks, const QRectF& area,
                          const QFontMetricsF& metrics, double unit) {
  const double padding = 2 * unit;
  std::vector<LabelRequest> requests;
  for (const PointLabel& label : labels)
    requests.push_back(
        {label.at.x(), label.at.y(), metrics.horizontalAdvance(label.text) + 2 * padding});
  // The boxes are read back by the index of their request. The padding is taken off the distance
  // because each box already contains it on both sides of the text.
  const std::vector<LabelBox> boxes =
      place_labels(requests, metrics.height(), kSelectedRadius * unit + kGap * unit * 0.5 - padding,
                   {area.left(), area.top(), area.width(), area.height()}, marks);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const LabelBox& box = boxes[k];
    const QPointF at = labels[k].at;
    const double middle = box.top + box.height / 2;
    // A label moved off its point's height is tied to it by a thin line from the ring.
    if (std::abs(middle - at.y()) > box.height / 2) {
      // The tie ends at the box's side that faces the point: the left side when the box lies to
      // the right, otherwise the right side.
      const QPointF end(box.left > at.x() ? box.left : box.left + box.width, middle);
      QLineF tie(at, end);
      const double ring = kSelectedRadius * unit;
      // The start moves out from the centre to the ring. A shorter tie would lie wholly inside the
      // ring, so it is left out.
      if (tie.length() > ring) {
        tie.setP1(tie.pointAt(ring / tie.length()));
        painter.setPen(QPen(QColor(kSelectedColour), 0.6 * unit));
        painter.drawLine(tie);
      }
    }
    // Filled after the tie and before the text, so the text stays readable over points and lines.
    painter.fillRect(QRectF(box.left, box.top, box.width, box.height), QColor(255, 255, 255, 220));
    painter.setPen(QColor(kSelectedColour));
    painter.drawText(QPointF(box.left + padding, box.top + metrics.ascent()), labels[k].text);
  }
}

}  // namespace

// The order of the steps matters: measure, fix the frame, clear the background, then paint texts,
// grid, data, rings and labels, and the outline last. The painter's state is saved on entry and
// restored before returning, so the caller's pen, font and clip survive.
PlotFrame draw_plot(QPainter& painter, const PlotFigure& figure, const QRectF& bounds, double unit,
                    const PlotDecorations& decorations) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const Texts texts{plot_font(painter, kTitleSize * unit, true),
                    plot_font(painter, kTextSize * unit), plot_font(painter, kLegendSize * unit)};
  const QFontMetricsF title_metrics(texts.title, painter.device());
  const QFontMetricsF text_metrics(texts.text, painter.device());
  const QFontMetricsF legend_metrics(texts.legend, painter.device());

  PlotFrame frame;
  // Zooming replaces both scales together, so a caller that sets `zoomed` must fill in both views.
  // The ticks below follow from the chosen scales.
  frame.x = decorations.zoomed ? decorations.x_view : figure.x.scale;
  frame.y = decorations.zoomed ? decorations.y_view : figure.y.scale;
  const std::vector<Tick> x_ticks = ticks_for(frame.x, kMostTicksX);
  const std::vector<Tick> y_ticks = ticks_for(frame.y, kMostTicksY);

  // The data area: what the texts around it leave.
  double y_label_width = 0;
  for (const Tick& tick : y_ticks)
    y_label_width =
        std::max(y_label_width, text_metrics.horizontalAdvance(QString::fromStdString(tick.label)));
  const double pad = kPad * unit, gap = kGap * unit, tick_length = kTickLength * unit;
  // From the edge inwards: padding, the upright axis label, a gap, the widest tick label, half a
  // gap and the tick. Longer tick labels therefore push the data area to the right.
  const double left =
      bounds.left() + pad + text_metrics.height() + gap + y_label_width + gap * 0.5 + tick_length;
  // The legend wraps onto further lines when the plot is narrow.
  const double legend_top = bounds.top() + pad + title_metrics.height() + gap * 0.5;
  const double legend_right = bounds.right() - pad;
  // This first call only measures. The number of lines is needed for the top of the data area,
  // before anything is painted.
  const int legend_lines =
      lay_out_legend(painter, figure, texts, left, legend_right, legend_top, unit, false);
  const double top = legend_top + legend_lines * legend_metrics.height() + gap * 2;
  // Two text heights are taken off, one for the axis label and one for the tick labels above it.
  const double bottom = bounds.bottom() - pad - text_metrics.height() - gap * 0.5 -
                        text_metrics.height() - gap * 0.5 - tick_length;
  // Tick labels are centred on their ticks, so one at the right edge reaches into this margin by
  // half its width.
  const double right = bounds.right() - pad - 3 * gap;
  frame.left = left;
  frame.top = top;
  // Bounds too small for the texts would give a negative width; at least 1 keeps the area from
  // being empty or reversed.
  frame.width = std::max(right - left, 1.0);
  frame.height = std::max(bottom - top, 1.0);
  const QRectF area(frame.left, frame.top, frame.width, frame.height);

  // Covers whatever was there, so it has to come before the first visible drawing.
  painter.fillRect(bounds, Qt::white);

  // Title and legend.
  painter.setPen(QColor(kTextColour));
  painter.setFont(texts.title);
  painter.drawText(QPointF(left, bounds.top() + pad + title_metrics.ascent()),
                   QString::fromStdString(figure.title));
  lay_out_legend(painter, figure, texts, left, legend_right, legend_top, unit, true);

  // Grid, ticks and tick labels.
  painter.setFont(texts.text);
  const QPen grid_pen(QColor(kGridColour), 0.6 * unit);
  const QPen tick_pen(QColor(kTextColour), kFrameWidth * unit);
  for (const Tick& tick : x_ticks) {
    const double sx = frame.surface_x(tick.value);
    // A tick whose value has no finite position on the scale is skipped with its label.
    if (!std::isfinite(sx)) continue;
    painter.setPen(grid_pen);
    painter.drawLine(QPointF(sx, area.top()), QPointF(sx, area.bottom()));
    painter.setPen(tick_pen);
    painter.drawLine(QPointF(sx, area.bottom()), QPointF(sx, area.bottom() + tick_length));
    const QString label = QString::fromStdString(tick.label);
    painter.drawText(QPointF(sx - text_metrics.horizontalAdvance(label) / 2,
                             area.bottom() + tick_length + gap * 0.5 + text_metrics.ascent()),
                     label);
  }
  for (const Tick& tick : y_ticks) {
    const double sy = frame.surface_y(tick.value);
    if (!std::isfinite(sy)) continue;
    painter.setPen(grid_pen);
    painter.drawLine(QPointF(area.left(), sy), QPointF(area.right(), sy));
    painter.setPen(tick_pen);
    painter.drawLine(QPointF(area.left() - tick_length, sy), QPointF(area.left(), sy));
    const QString label = QString::fromStdString(tick.label);
    painter.drawText(
        QPointF(area.left() - tick_length - gap * 0.5 - text_metrics.horizontalAdvance(label),
                sy - text_metrics.height() / 2 + text_metrics.ascent()),
        label);
  }

  // Axis labels: x centred under the area, y turned upright beside it.
  const QString x_label = QString::fromStdString(figure.x.label);
  painter.drawText(QPointF(area.center().x() - text_metrics.horizontalAdvance(x_label) / 2,
                           bounds.bottom() - pad - text_metrics.descent()),
                   x_label);
  const QString y_label = QString::fromStdString(figure.y.label);
  painter.save();
  // The origin moves to the label's baseline at mid-height before the turn. After the turn the
  // text's x axis runs up the page, so starting at minus half the width centres it on the area.
  painter.translate(bounds.left() + pad + text_metrics.ascent(), area.center().y());
  painter.rotate(-90);
  painter.drawText(QPointF(-text_metrics.horizontalAdvance(y_label) / 2, 0), y_label);
  painter.restore();

  // The data: reference lines beneath the points, trend and curves above them.
  painter.save();
  // Reference lines and curves reach beyond the visible range, and without the clip they would run
  // over the labels.
  painter.setClipRect(area);
  for (const PlotLine& line : figure.lines)
    if (line.beneath_points) draw_line(painter, line, frame, unit);
  draw_points(painter, figure, frame, unit);
  for (const PlotLine& line : figure.lines)
    if (!line.beneath_points) draw_line(painter, line, frame, unit);

  // Search hits and the picked gene.
  if (!decorations.marked_genes.empty() || decorations.selected_gene >= 0) {
    // A set keeps the test quick, as it is made for each point of the figure.
    const std::unordered_set<int> marked(decorations.marked_genes.begin(),
                                         decorations.marked_genes.end());
    painter.setBrush(Qt::NoBrush);
    std::vector<PointLabel> selected_labels;
    std::vector<LabelBox> other_marks;  // the search hits' rings, which a label leaves free
    // Half the side of the square a label should avoid: 4.5 + 1 = 5.5 units, which covers the ring
    // and its stroke.
    const double mark_reach = kMarkRadius * unit + unit;
    for (const PlotPoint& point : figure.points) {
      const bool is_marked = marked.count(point.gene) > 0;
      // -1 stands for no selection, so the first test keeps points without a gene from matching
      // it.
      const bool is_selected = point.gene >= 0 && point.gene == decorations.selected_gene;
      if (!is_marked && !is_selected) continue;
      // The same placement as for the markers, so a point moved to the edge has its ring there
      // too.
      const ShownPlace place = shown_place(figure, point);
      const QPointF at(frame.surface_x(place.x), frame.surface_y(place.y));
      if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
      if (is_marked) {
        painter.setPen(QPen(QColor(kMarkColour), 1.5 * unit));
        painter.drawEllipse(at, kMarkRadius * unit, kMarkRadius * unit);
        // The picked gene's own hit ring is not an obstacle, because its label belongs right
        // beside it.
        if (!is_selected)
          other_marks.push_back(
              {at.x() - mark_reach, at.y() - mark_reach, 2 * mark_reach, 2 * mark_reach});
      }
      if (is_selected) {
        painter.setPen(QPen(QColor(kSelectedColour), 1.6 * unit));
        painter.drawEllipse(at, kSelectedRadius * unit, kSelectedRadius * unit);
        // Without a label text the gene still gets its ring.
        if (!decorations.selected_label.empty()) {
          // A gene has a point per channel in the fit plot: say whose each is.
          QString label = QString::fromStdString(decorations.selected_label);
          if (figure.kind == PlotKind::fit)
            label += " (" + QString::fromStdString(figure.series[point.series].label) + ")";
          selected_labels.push_back({at, label});
        }
      }
    }
    // The labels over every ring, so no later ring crosses a label.
    painter.setFont(texts.text);
    if (!selected_labels.empty())
      draw_selected_labels(painter, selected_labels, other_marks, area, text_metrics, unit);
  }
  // Lifts the clip before the outline, whose stroke lies half outside the area and would be cut.
  painter.restore();

  painter.setPen(QPen(QColor(kTextColour), kFrameWidth * unit));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.restore();
  return frame;
}
