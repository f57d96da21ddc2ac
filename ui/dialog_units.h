#pragma once

#include <QFontMetrics>
#include <QWidget>
#include <QtMath>

// The sizes of the dialog tables are in dialog units, which follow the dialog's font: a
// horizontal unit is a quarter of the average character width, a vertical unit an eighth of the
// font's height. Converting with the widget's own font keeps the proportions at every font size
// and scaling.
inline int dlu_x(const QWidget* widget, int units) {
  return qCeil(units * widget->fontMetrics().averageCharWidth() / 4.0);
}
inline int dlu_y(const QWidget* widget, int units) {
  return qCeil(units * widget->fontMetrics().height() / 8.0);
}
