#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QWidget>

// The program's pictures, drawn with QPainter rather than shipped as bitmaps so that they stay
// sharp at every scaling. Pictures that hold text size themselves from their fonts, so no text
// is clipped whatever the font and the scaling.

enum class PictureKind {
  kLogo,        // a grid of two-colour array spots
  kDecoration,  // a small X-Y scatter with the error funnel around the diagonal
  kMainTitle,   // the program's name and its purpose, main window
  kAboutTitle,  // the same, About box
  kEngines,     // one short paragraph on each engine
  kBanner,      // vertical banner of the About box
  kSpotColumn,  // vertical column of spots beside the engines
  kVersion,     // "Version " and ORLO_DUK_VERSION
  kCredits,     // who made it
};

class Picture : public QWidget {
 public:
  // size_hint is the intended size; a picture with text asks for more when its text needs it.
  Picture(PictureKind kind, QSize size_hint, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  PictureKind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize text_size() const;

  PictureKind kind_;
  QSize size_hint_;
};

// The sizes, in pixels, at which the logo is drawn for title bars, task bars and the desktop's
// icon theme.
inline constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128, 256};

// The logo on a transparent square of side x side pixels. Needs no QGuiApplication, so a build
// step can write the desktop icon files with it.
QImage logo_image(int side);

// The application icon: the logo at each of kIconSides.
QIcon application_icon();

// The version line of the About box.
QString version_text();
