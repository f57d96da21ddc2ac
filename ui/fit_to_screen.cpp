#include "ui/fit_to_screen.h"

#include <QScreen>
#include <QScrollBar>
#include <QWidget>

namespace {

// Room for a title bar, in lines of the window's font, where the frame is not known yet.
constexpr int kTitleBarLines = 4;
// The least a scrolled part shows, in lines.
constexpr int kMinimumLines = 4;

}  // namespace

FittedScrollArea::FittedScrollArea(QWidget* content, const char* name, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(name);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidget(content);
  // Never taller than its contents: height the window gains goes elsewhere.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QSize FittedScrollArea::sizeHint() const {
  return widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth());
}

QSize FittedScrollArea::minimumSizeHint() const {
  const int scroll_bar = verticalScrollBar()->sizeHint().width();
  return {widget()->minimumSizeHint().width() + scroll_bar + 2 * frameWidth(),
          kMinimumLines * fontMetrics().height()};
}

void fit_to_screen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const int frame = qMax(window->frameGeometry().height() - window->height(),
                         kTitleBarLines * window->fontMetrics().height());
  const int height = qMin(window->height(), room.height() - frame);
  int width = window->width();
  if (height < window->height()) {
    // Shortened, the scrolled parts show their scroll bar: the window widens by it, so that
    // their contents keep the width they ask for.
    int scroll_bar = 0;
    for (const FittedScrollArea* area : window->findChildren<FittedScrollArea*>()) {
      scroll_bar = qMax(scroll_bar, area->verticalScrollBar()->sizeHint().width());
    }
    width += scroll_bar;
  }
  window->resize(qMin(width, room.width()), height);
}
