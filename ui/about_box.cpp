/*
 * Builds the whole box in its constructor: a white card with pictures placed in a grid of four
 * columns and four rows, and one button that accepts the dialog. Sizes are given in dialog units
 * and converted through dlu_x and dlu_y for this widget.
 */
#include "ui/about_box.h"

#include <QGridLayout>
#include <QPalette>
#include <QPushButton>

#include "ui/dialog_units.h"
#include "ui/pictures.h"

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("about_box");
  setWindowTitle(kAboutTitle);

  // The pictures stand on white, as on a printed card.
  QPalette card = palette();
  card.setColor(QPalette::Window, Qt::white);
  setPalette(card);
  setAutoFillBackground(true);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  ok->setMinimumWidth(dlu_x(this, 53));
  connect(ok, &QPushButton::clicked, this, &AboutBox::accept);

  // The dialog is the parent of each picture and so deletes it; the object name lets findChild
  // reach it.
  const auto picture = [this](PictureKind kind, int width, int height, const char* name) {
    auto* shown = new Picture(kind, {dlu_x(this, width), dlu_y(this, height)}, this);
    shown->setObjectName(name);
    return shown;
  };
  Picture* logo = picture(PictureKind::kLogo, 59, 54, "logo");
  Picture* title = picture(PictureKind::kAboutTitle, 181, 55, "title");
  Picture* banner = picture(PictureKind::kBanner, 27, 180, "banner");
  Picture* spots = picture(PictureKind::kSpotColumn, 19, 112, "decoration");
  Picture* engines = picture(PictureKind::kEngines, 235, 112, "engines");
  Picture* credits = picture(PictureKind::kCredits, 82, 44, "credits");
  Picture* version = picture(PictureKind::kVersion, 193, 22, "version");

  auto* layout = new QGridLayout(this);
  // Holds the window at the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(dlu_x(this, 7), dlu_y(this, 7), dlu_x(this, 7), dlu_y(this, 7));
  layout->addWidget(logo, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
  layout->addWidget(title, 0, 1, 1, 2, Qt::AlignVCenter);
  layout->addWidget(ok, 0, 3, Qt::AlignTop | Qt::AlignRight);
  // The banner spans rows 1 to 3, beside the engines, credits and version rows.
  layout->addWidget(banner, 1, 0, 3, 1, Qt::AlignHCenter);
  layout->addWidget(spots, 1, 1);
  layout->addWidget(engines, 1, 2, 1, 2);
  layout->addWidget(credits, 2, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(version, 3, 1, 1, 3, Qt::AlignRight | Qt::AlignBottom);
  // Height left over goes to the credits row, which keeps the version at the bottom edge.
  layout->setRowStretch(2, 1);
}
