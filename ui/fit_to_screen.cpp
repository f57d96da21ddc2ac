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
  window->resize(qMin(window->width(), room.width()),
                 qMin(window->height(), room.height() - frame));
}
