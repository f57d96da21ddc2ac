#include "plots/draw_plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Sizes in typographic points.
constexpr double kPad = 6.0;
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

QColor colour_of(Rgb rgb, double opacity = 1.0) {
  QColor colour(QRgb(0xff000000u | rgb));
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

QFont plot_font(const QPainter& painter, double size_in_units, bool bold = false) {
  QFont font(kPlotFontFamily);
  font.setStyleHint(QFont::SansSerif);
  // A point size that gives text `size_in_units` tall in the painter's coordinates.
  font.setPointSizeF(size_in_units * 72.0 / painter.device()->logicalDpiY());
  font.setBold(bold);
  return font;
}

struct Texts {
  QFont title, text, legend;
};

// The markers of one series as a small image, stamped at every point: far faster than one
// antialiased ellipse per point on a raster surface.
QImage marker_stamp(const QColor& colour, double radius_device) {
  const int size = static_cast<int>(std::ceil(2 * radius_device)) + 2;
  QImage stamp(size, size, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  QPainter painter(&stamp);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius_device, radius_device);
  return stamp;
}

void draw_points(QPainter& painter, const PlotFigure& figure, const PlotFrame& frame, double unit) {
  const bool raster =
      painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
  const QTransform to_device = painter.worldTransform();
  const double device_scale = std::sqrt(std::abs(to_device.determinant()));
  for (const bool top_pass : {false, true}) {
    for (std::size_t s = 0; s < figure.series.size(); ++s) {
      const PlotSeries& series = figure.series[s];
      if (series.on_top != top_pass) continue;
      const QColor colour = colour_of(series.colour, series.opacity);
      const double radius = kMarkerRadius * unit;
      if (raster) {
        const QImage stamp = marker_stamp(colour, radius * device_scale);
        const double half = stamp.width() / 2.0;
        painter.save();
        painter.resetTransform();
        for (const PlotPoint& point : figure.points) {
          if (point.series != static_cast<int>(s)) continue;
          if (!frame.x.shows(point.x) || !frame.y.shows(point.y)) continue;
          const QPointF at =
              to_device.map(QPointF(frame.surface_x(point.x), frame.surface_y(point.y)));
          if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
          painter.drawImage(QPointF(std::round(at.x() - half), std::round(at.y() - half)), stamp);
        }
        painter.restore();
      } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const PlotPoint& point : figure.points) {
          if (point.series != static_cast<int>(s)) continue;
          if (!frame.x.shows(point.x) || !frame.y.shows(point.y)) continue;
          painter.drawEllipse(QPointF(frame.surface_x(point.x), frame.surface_y(point.y)), radius,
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
    if (std::isfinite(sx) && std::isfinite(sy)) polygon << QPointF(sx, sy);
  }
  QPen pen(colour_of(line.colour), (line.dashed ? 0.8 : 1.0) * kLineWidth * unit);
  if (line.dashed) pen.setStyle(Qt::DashLine);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(polygon);
}

// The legend row: a marker or a line sample, the label and, for series, the count.
void draw_legend(QPainter& painter, const PlotFigure& figure, const Texts& texts, double left,
                 double top, double unit) {
  const QFontMetricsF metrics(texts.legend, painter.device());
  const double middle = top + metrics.height() / 2;
  double x = left;
  painter.setFont(texts.legend);
  std::vector<int> counts(figure.series.size(), 0);
  for (const PlotPoint& point : figure.points) ++counts[point.series];
  for (std::size_t s = 0; s < figure.series.size(); ++s) {
    const double r = kMarkerRadius * unit * 1.6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_of(figure.series[s].colour, std::max(0.7, figure.series[s].opacity)));
    painter.drawEllipse(QPointF(x + r, middle), r, r);
    x += 2 * r + kGap * unit * 0.6;
    const QString text =
        QString::fromStdString(figure.series[s].label) + QString(" (%1)").arg(counts[s]);
    painter.setPen(QColor(kTextColour));
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
    x += metrics.horizontalAdvance(text) + 3 * kGap * unit;
  }
  for (const PlotLine& line : figure.lines) {
    if (line.label.empty()) continue;
    QPen pen(colour_of(line.colour), kLineWidth * unit);
    if (line.dashed) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    const double length = 14 * unit;
    painter.drawLine(QPointF(x, middle), QPointF(x + length, middle));
    x += length + kGap * unit * 0.6;
    painter.setPen(QColor(kTextColour));
    const QString text = QString::fromStdString(line.label);
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
    x += metrics.horizontalAdvance(text) + 3 * kGap * unit;
  }
  if (figure.left_out > 0) {
    painter.setPen(QColor(kTextColour));
    painter.drawText(QPointF(x, top + metrics.ascent()),
                     QString("%1 not shown").arg(figure.left_out));
  }
}

}  // namespace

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
  const double top =
      bounds.top() + pad + title_metrics.height() + gap * 0.5 + legend_metrics.height() + gap * 2;
  const double left =
      bounds.left() + pad + text_metrics.height() + gap + y_label_width + gap * 0.5 + tick_length;
  const double bottom = bounds.bottom() - pad - text_metrics.height() - gap * 0.5 -
                        text_metrics.height() - gap * 0.5 - tick_length;
  const double right = bounds.right() - pad - 3 * gap;
  frame.left = left;
  frame.top = top;
  frame.width = std::max(right - left, 1.0);
  frame.height = std::max(bottom - top, 1.0);
  const QRectF area(frame.left, frame.top, frame.width, frame.height);

  painter.fillRect(bounds, Qt::white);

  // Title and legend.
  painter.setPen(QColor(kTextColour));
  painter.setFont(texts.title);
  painter.drawText(QPointF(left, bounds.top() + pad + title_metrics.ascent()),
                   QString::fromStdString(figure.title));
  draw_legend(painter, figure, texts, left, bounds.top() + pad + title_metrics.height() + gap * 0.5,
              unit);

  // Grid, ticks and tick labels.
  painter.setFont(texts.text);
  const QPen grid_pen(QColor(kGridColour), 0.6 * unit);
  const QPen tick_pen(QColor(kTextColour), kFrameWidth * unit);
  for (const Tick& tick : x_ticks) {
    const double sx = frame.surface_x(tick.value);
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
  painter.translate(bounds.left() + pad + text_metrics.ascent(), area.center().y());
  painter.rotate(-90);
  painter.drawText(QPointF(-text_metrics.horizontalAdvance(y_label) / 2, 0), y_label);
  painter.restore();

  // The data: reference lines beneath the points, trend and curves above them.
  painter.save();
  painter.setClipRect(area);
  for (const PlotLine& line : figure.lines)
    if (line.dashed) draw_line(painter, line, frame, unit);
  draw_points(painter, figure, frame, unit);
  for (const PlotLine& line : figure.lines)
    if (!line.dashed) draw_line(painter, line, frame, unit);

  // Search hits and the picked gene.
  if (!decorations.marked_genes.empty() || decorations.selected_gene >= 0) {
    const std::unordered_set<int> marked(decorations.marked_genes.begin(),
                                         decorations.marked_genes.end());
    painter.setBrush(Qt::NoBrush);
    for (const PlotPoint& point : figure.points) {
      const bool is_marked = marked.count(point.gene) > 0;
      const bool is_selected = point.gene >= 0 && point.gene == decorations.selected_gene;
      if (!is_marked && !is_selected) continue;
      const QPointF at(frame.surface_x(point.x), frame.surface_y(point.y));
      if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
      if (is_marked) {
        painter.setPen(QPen(QColor(kMarkColour), 1.5 * unit));
        painter.drawEllipse(at, kMarkRadius * unit, kMarkRadius * unit);
      }
      if (is_selected) {
        painter.setPen(QPen(QColor(kSelectedColour), 1.6 * unit));
        painter.drawEllipse(at, kSelectedRadius * unit, kSelectedRadius * unit);
        if (!decorations.selected_label.empty()) {
          painter.setFont(texts.text);
          const QString label = QString::fromStdString(decorations.selected_label);
          const double width = text_metrics.horizontalAdvance(label);
          // Beside the point, turned to the inside near the right edge.
          double lx = at.x() + kSelectedRadius * unit + gap * 0.5;
          if (lx + width > area.right()) lx = at.x() - kSelectedRadius * unit - gap * 0.5 - width;
          const QRectF box(lx - 2 * unit, at.y() - text_metrics.height() / 2, width + 4 * unit,
                           text_metrics.height());
          painter.fillRect(box, QColor(255, 255, 255, 220));
          painter.drawText(QPointF(lx, at.y() - text_metrics.height() / 2 + text_metrics.ascent()),
                           label);
        }
      }
    }
  }
  painter.restore();

  painter.setPen(QPen(QColor(kTextColour), kFrameWidth * unit));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.restore();
  return frame;
}
