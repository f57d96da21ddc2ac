#include "plots/save_plot.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>
#include <QtGlobal>
#include <cmath>

#include "plots/draw_plot.h"

namespace {

constexpr double kPointsPerInch = 72.0;
// The PDF's resolution: fine enough that no rounding of positions shows in print.
constexpr int kPdfResolution = 1200;

// Draws the figure on a device whose coordinates are scaled to points.
void paint_in_points(QPaintDevice& device, const PlotFigure& figure, const PlotPage& page,
                     double device_units_per_point, const PlotDecorations* decorations) {
  QPainter painter(&device);
  painter.scale(device_units_per_point, device_units_per_point);
  const QRectF bounds(0, 0, page.width_inches * kPointsPerInch,
                      page.height_inches * kPointsPerInch);
  draw_plot(painter, figure, bounds, 1.0,
            decorations != nullptr ? *decorations : PlotDecorations{});
}

// The PDF writer stamps the time of writing into the file; the same plot of the same results
// gets the same bytes instead: the time of SOURCE_DATE_EPOCH when it is set (the convention of
// reproducible builds), else the start of 1970. The stamp keeps its length, so the file's table
// of offsets stays right.
void fix_creation_date(QByteArray& pdf) {
  const QByteArray key = "/CreationDate (D:";
  const qsizetype start = pdf.indexOf(key);
  if (start < 0) return;
  const qsizetype value = start + key.size();
  const qsizetype end = pdf.indexOf(')', value);
  if (end < 0) return;
  qint64 seconds = 0;
  bool given = false;
  const qint64 epoch = qEnvironmentVariableIntValue("SOURCE_DATE_EPOCH", &given);
  if (given && epoch >= 0) seconds = epoch;
  const QByteArray digits =
      QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("yyyyMMddHHmmss").toLatin1();
  QByteArray stamp;
  if (end - value == digits.size() + 1) {
    stamp = digits + "Z";
  } else if (end - value == digits.size() + 7) {
    stamp = digits + "+00'00'";
  } else {
    return;  // a form this code does not know: left as written
  }
  pdf.replace(value, stamp.size(), stamp);
}

}  // namespace

std::string save_plot(const PlotFigure& figure, const std::string& path, const PlotPage& page,
                      const PlotDecorations* decorations) {
  const PlotFormat format = plot_format_of(path);
  if (format == PlotFormat::unknown) return "'" + path + "' does not end in .svg, .png or .pdf";
  QByteArray bytes;
  const double width_points = page.width_inches * kPointsPerInch;
  const double height_points = page.height_inches * kPointsPerInch;
  switch (format) {
    case PlotFormat::svg: {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(static_cast<int>(kPointsPerInch));
      svg.setSize(QSize(static_cast<int>(std::lround(width_points)),
                        static_cast<int>(std::lround(height_points))));
      svg.setViewBox(QRectF(0, 0, width_points, height_points));
      svg.setTitle(QString::fromStdString(figure.title));
      paint_in_points(svg, figure, page, 1.0, decorations);
      break;
    }
    case PlotFormat::png: {
      const double scale = page.png_dpi / kPointsPerInch;
      QImage image(static_cast<int>(std::lround(width_points * scale)),
                   static_cast<int>(std::lround(height_points * scale)), QImage::Format_RGB32);
      const int dots_per_metre = static_cast<int>(std::lround(page.png_dpi / 0.0254));
      image.setDotsPerMeterX(dots_per_metre);
      image.setDotsPerMeterY(dots_per_metre);
      image.fill(Qt::white);
      paint_in_points(image, figure, page, scale, decorations);
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!image.save(&buffer, "PNG")) return "the PNG picture could not be made";
      break;
    }
    case PlotFormat::pdf: {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&buffer);
      pdf.setResolution(kPdfResolution);
      pdf.setPageSize(QPageSize(QSizeF(page.width_inches, page.height_inches), QPageSize::Inch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(QString::fromStdString(figure.title));
      pdf.setCreator("orlo-duk");
      paint_in_points(pdf, figure, page, kPdfResolution / kPointsPerInch, decorations);
      fix_creation_date(bytes);
      break;
    }
    case PlotFormat::unknown:
      break;
  }
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::WriteOnly))
    return "'" + path + "' cannot be written: " + file.errorString().toStdString();
  if (file.write(bytes) != bytes.size() || !file.commit())
    return "'" + path + "' cannot be written: " + file.errorString().toStdString();
  return {};
}
