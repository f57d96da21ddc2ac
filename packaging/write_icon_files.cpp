// Writes the desktop program's icon into an icon-theme tree, DIR/<side>x<side>/apps/orlo-duk.png
// for every side of kIconSides, from the same drawing as the window's icon. Runs at build time
// without a display: the logo is painted on a QImage, which needs no QGuiApplication.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const int side : kIconSides) {
    const QString folder = QString("%1/%2x%2/apps").arg(root).arg(side);
    const QString file = folder + "/orlo-duk.png";
    if (!QDir().mkpath(folder) || !logo_image(side).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
