#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "plots/draw_plot.h"
#include "plots/plot_figure.h"

// One plot in the results window: draws a figure with the painter of every plot, shows the
// name and values of the gene under the pointer, reports a click on a gene, zooms with the
// wheel about the pointer, pans by dragging, and returns to the whole picture on a double click.
// Search hits and the selected gene come from the window.
class PlotView : public QWidget {
  Q_OBJECT

 public:
  // describe: the hover text of a gene index (name and values), supplied by the window.
  explicit PlotView(const char* object_name, QWidget* parent = nullptr);

  void set_figure(PlotFigure figure);
  const PlotFigure& figure() const { return figure_; }
  void set_describe(std::function<QString(int gene)> describe) { describe_ = std::move(describe); }
  void set_marked_genes(std::vector<int> genes);
  void set_selected_gene(int gene, const std::string& label);
  const PlotDecorations& decorations() const { return decorations_; }
  // A text shown in place of the plot (the fit without its model, for one).
  void set_message(const QString& message);
  const QString& message() const { return message_; }

  // The pointer's work, in widget coordinates, for the mouse events and for tests.
  void hover_at(QPointF place);
  void click_at(QPointF place);
  void zoom_at(QPointF place, double factor);
  void pan_by(QPointF widget_delta);
  void reset_view();

  const QString& hover_text() const { return hover_text_; }
  int hovered_gene() const { return hovered_gene_; }
  const PlotFrame& frame() const { return frame_; }
  // Where a data point lies in the widget, once drawn.
  QPointF place_of(double x, double y) const;

 signals:
  void gene_clicked(int gene);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double unit() const;
  // Draws the figure into the cache when something it shows has changed.
  void update_cache();
  void invalidate();

  PlotFigure figure_;
  PlotDecorations decorations_;
  PlotFrame frame_;
  QImage cache_;
  bool cache_valid_ = false;
  QString message_;
  std::function<QString(int)> describe_;
  QString hover_text_;
  int hovered_gene_ = -1;
  int hovered_point_ = -1;
  bool dragging_ = false;
  bool dragged_ = false;
  QPointF drag_from_;
};
