#pragma once

#include <QScrollArea>

class QWidget;

// A part of a dialog that is as tall as its contents where the screen has room, and scrolls
// where it has not (a large scaling on a small screen), so that what lies outside it (the
// commands, the status, OK and Cancel) always stays in view.
class FittedScrollArea : public QScrollArea {
 public:
  FittedScrollArea(QWidget* content, const char* name, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

// Shrinks a window that is about to be shown to the screen's free area, leaving room for its
// title bar, and widens a shortened one by the scroll bar its scrolled parts then show. Windows
// that fit keep their size.
void fit_to_screen(QWidget* window);
