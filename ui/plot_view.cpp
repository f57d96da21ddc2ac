/*
 * Shows one figure in a widget and turns pointer events into hovering, clicking, zooming and
 * panning. Setters and view changes mark the cached image stale; update_cache redraws it at the
 * next paint or pointer action and stores in frame_ the mapping between data and pixels. hover_at,
 * zoom_at and pan_by therefore call it before they read frame_. A message replaces the plot
 * without renewing frame_, so these methods also check that message_ is empty. The zoomed view is
 * kept in decorations_, and the figure's own scales stay untouched.
 */
#include "ui/plot_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace {

// How near the pointer must come to a point, in typographic points.
constexpr double kPickRadius = 5.0;
// One wheel notch (120 eighths of a degree) zooms by this factor.
constexpr double kZoomPerNotch = 1.25;
// A press that moves less than this (in pixels) is a click, not a drag.
constexpr double kClickSlack = 3.0;
constexpr int kLeastWidth = 260;
constexpr int kLeastHeight = 200;

}  // namespace

PlotView::PlotView(const char* object_name, QWidget* parent) : QWidget(parent) {
  setObjectName(object_name);
  setMouseTracking(true);
  setMinimumSize(kLeastWidth, kLeastHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setCursor(Qt::CrossCursor);
}

void PlotView::set_figure(PlotFigure figure) {
  figure_ = std::move(figure);
  decorations_.zoomed = false;
  // A new figure drops the message, so a message meant to replace it must be set afterwards.
  message_.clear();
  // These indices refer to the old figure's points and could lie past the end of the new ones in
  // paintEvent.
  hovered_gene_ = hovered_point_ = -1;
  hover_text_.clear();
  invalidate();
}

void PlotView::set_marked_genes(std::vector<int> genes) {
  decorations_.marked_genes = std::move(genes);
  invalidate();
}

void PlotView::set_selected_gene(int gene, const std::string& label) {
  decorations_.selected_gene = gene;
  decorations_.selected_label = label;
  invalidate();
}

void PlotView::set_message(const QString& message) {
  message_ = message;
  invalidate();
}

// Pixels per typographic point: at 96 dpi this is 1.33, which makes the pick radius of 5 points
// about 6.7 pixels.
double PlotView::unit() const { return logicalDpiY() / 72.0; }

void PlotView::invalidate() {
  cache_valid_ = false;
  // update() only schedules a paint, so several setters in a row cost one redraw.
  update();
}

void PlotView::update_cache() {
  const qreal ratio = devicePixelRatioF();
  // The cache is sized in device pixels to stay sharp: 400 x 300 at a ratio of 1.5 gives 600 x
  // 450. At least one pixel is kept, since a null image cannot be painted on.
  const QSize pixels(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)));
  if (cache_valid_ && cache_.size() == pixels) return;
  cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter starts, so that the drawing below can use widget coordinates.
  cache_.setDevicePixelRatio(ratio);
  cache_.fill(Qt::white);
  QPainter painter(&cache_);
  if (message_.isEmpty()) {
    frame_ = draw_plot(painter, figure_, QRectF(0, 0, width(), height()), unit(), decorations_);
  } else {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     message_);
  }
  cache_valid_ = true;
}

void PlotView::paintEvent(QPaintEvent*) {
  update_cache();
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), cache_);
  // The point under the pointer, drawn over the cached picture so hovering redraws nothing else.
  if (hovered_point_ >= 0 && message_.isEmpty()) {
    const PlotPoint& point = figure_.points[hovered_point_];
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2 * unit()));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(place_of(point.x, point.y), 3.5 * unit(), 3.5 * unit());
  }
}

QPointF PlotView::place_of(double x, double y) const {
  return QPointF(frame_.surface_x(x), frame_.surface_y(y));
}

void PlotView::hover_at(QPointF place) {
  update_cache();
  const int point = message_.isEmpty()
                        ? nearest_point(figure_, frame_, place.x(), place.y(), kPickRadius * unit())
                        : -1;
  // Moving within one point, or across empty space, costs no repaint and no new text.
  if (point == hovered_point_) return;
  hovered_point_ = point;
  hovered_gene_ = point >= 0 ? figure_.points[point].gene : -1;
  if (point < 0) {
    hover_text_.clear();
  } else {
    // The gene's own values, then where this point stands (a replicate spread, a quantile).
    const PlotPoint& shown = figure_.points[point];
    const QString place = QString("%1 %2 %3: %4, %5: %6")
                              .arg(QString::fromStdString(figure_.series[shown.series].label))
                              .arg(QChar(0x2014))
                              .arg(QString::fromStdString(figure_.x.label))
                              .arg(shown.x, 0, 'g', 5)
                              .arg(QString::fromStdString(figure_.y.label))
                              .arg(shown.y, 0, 'g', 5);
    // A point without a gene shows its place alone. describe_ is tested first because calling an
    // empty std::function throws.
    hover_text_ = hovered_gene_ >= 0 && describe_ ? describe_(hovered_gene_) + "\n" + place : place;
  }
  setToolTip(hover_text_);
  update();
}

void PlotView::click_at(QPointF place) {
  // Picks through the hover, so a click reports the gene that is highlighted, even when no mouse
  // move came before.
  hover_at(place);
  if (hovered_gene_ >= 0) emit gene_clicked(hovered_gene_);
}

void PlotView::zoom_at(QPointF place, double factor) {
  update_cache();
  if (!message_.isEmpty() || !frame_.contains(place.x(), place.y())) return;
  // Starts from the current view when already zoomed, so successive steps add up.
  const Scale x = decorations_.zoomed ? decorations_.x_view : figure_.x.scale;
  const Scale y = decorations_.zoomed ? decorations_.y_view : figure_.y.scale;
  decorations_.x_view = x.zoomed(factor, frame_.unit_x(place.x()));
  decorations_.y_view = y.zoomed(factor, frame_.unit_y(place.y()));
  decorations_.zoomed = true;
  invalidate();
}

void PlotView::pan_by(QPointF widget_delta) {
  update_cache();
  if (!message_.isEmpty()) return;
  const Scale x = decorations_.zoomed ? decorations_.x_view : figure_.x.scale;
  const Scale y = decorations_.zoomed ? decorations_.y_view : figure_.y.scale;
  // Dragging right shows what lay to the left: the view moves against the pointer.
  decorations_.x_view = x.panned(-widget_delta.x() / frame_.width);
  // The sign is not turned here as it is for x, because widget y grows downwards. Dividing by the
  // frame makes the step a share: 50 pixels on a height of 200 give 0.25.
  decorations_.y_view = y.panned(widget_delta.y() / frame_.height);
  decorations_.zoomed = true;
  invalidate();
}

void PlotView::reset_view() {
  decorations_.zoomed = false;
  invalidate();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    const QPointF delta = event->position() - drag_from_;
    // A move of (2, 2) is 2.8 pixels long and still a click; (3, 1) is 3.2 and starts a drag. From
    // then on even the smallest move pans.
    if (dragged_ || std::hypot(delta.x(), delta.y()) > kClickSlack) {
      dragged_ = true;
      pan_by(delta);
      // pan_by expects the step since the last call; without this, each move would add the whole
      // distance again.
      drag_from_ = event->position();
    }
    return;
  }
  hover_at(event->position());
  if (!hover_text_.isEmpty())
    QToolTip::showText(event->globalPosition().toPoint(), hover_text_, this);
}

void PlotView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragged_ = false;
  drag_from_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  setCursor(Qt::CrossCursor);
  if (!dragged_) click_at(event->position());
}

// Qt delivers the second press here and not to mousePressEvent, so dragging_ stays false and the
// second release reports no further click.
void PlotView::mouseDoubleClickEvent(QMouseEvent*) { reset_view(); }

void PlotView::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  // One notch back gives 0.8, the inverse of 1.25, and half a notch gives about 1.12, so fine
  // wheels zoom smoothly.
  zoom_at(event->position(), std::pow(kZoomPerNotch, notches));
  event->accept();
}

void PlotView::leaveEvent(QEvent*) {
  hovered_point_ = hovered_gene_ = -1;
  hover_text_.clear();
  update();
}

// Qt repaints a resized widget itself, so no update() is needed.
void PlotView::resizeEvent(QResizeEvent*) { cache_valid_ = false; }
