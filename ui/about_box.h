#pragma once

#include <QDialog>

inline constexpr const char* kAboutTitle = "About ORLO and DUK";

// The About box: pictures that name the program, its engines, its version and its makers, and
// an OK button that closes it.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent);
};
