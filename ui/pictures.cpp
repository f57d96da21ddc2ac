/*
 * Draws the program's pictures at paint time, in a widget whose kind selects one painting routine.
 * paintEvent hands the current rectangle and font to that routine, while sizeHint measures the
 * same strings in the same fonts. Size and drawing agree only because both sides go through
 * title_font, scaled_font and configure_engines_document, so a change to a font or a text layout
 * belongs in those helpers. The logo, the scatter and the spot column share paint_spot and
 * spot_colour. The logo routine also paints into a plain QImage, from which the application icon
 * is built.
 */
#include "ui/pictures.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTextDocument>
#include <QtMath>

namespace {

const QColor kNavy(24, 46, 94);
const QColor kTeal(0, 118, 128);
const QColor kInk(40, 40, 48);

constexpr int kTextMargin = 4;  // pixels around text so that antialiased edges are not cut

const char* const kMainTitleName = "ORLO and DUK";
const char* const kMainTitlePurpose = "Error models and significance for two-colour arrays";
const char* const kAboutTitlePurpose =
    "Error-model estimation and significance scoring for two-colour arrays";
const char* const kEnginesHtml =
    "<p><b>ORLO</b> &mdash; the error-model estimator. It fits one error model to all genes at "
    "once by maximum likelihood: an error proportional to the mean, correlated between the two "
    "channels, plus an additive error. The five fitted parameters go to a model file.</p>"
    "<p><b>DUK</b> &mdash; the significance scorer. Under that model it tests, gene by gene, "
    "whether the two channels share one mean, and writes the likelihood-ratio statistic "
    "<i>lambda</i> and the tempered log ratio <i>muRATIO</i> beside every gene.</p>";
const char* const kCreditsLine1 = "Made by the ORLO and DUK project:";
const char* const kCreditsLine2 = "engines, desktop program and manual.";
const char* const kBannerText = "ORLO \u00b7 DUK";

// A spot's colour for a red share in 0..1: green, through yellow, to red, as a two-colour scanner
// shows the channel ratio.
QColor spot_colour(qreal red_share) {
  const QColor green(40, 176, 64);
  const QColor yellow(236, 204, 44);
  const QColor red(214, 40, 40);
  // Blends each channel linearly, giving a at t = 0 and b at t = 1.
  const auto mix = [](const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
  };
  // Each half of the range is stretched to a full blend: 0.25 becomes t = 0.5, halfway from green
  // to yellow. Exactly 0.5 takes the second branch with t = 0, which is pure yellow.
  if (red_share < 0.5) return mix(green, yellow, red_share * 2);
  return mix(yellow, red, (red_share - 0.5) * 2);
}

void paint_spot(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
  // The focal point lies 0.3 radius up and 0.3 left of the centre, about 0.42 radius away and so
  // still inside the circle. The light end of the gradient starts there and reads as a highlight.
  QRadialGradient glow(centre, radius, centre - QPointF(radius * 0.3, radius * 0.3));
  glow.setColorAt(0, colour.lighter(160));
  glow.setColorAt(0.7, colour);
  glow.setColorAt(1, colour.darker(140));
  // Pen and brush stay changed after the call, so a caller that draws on must set its own or
  // restore the painter.
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(centre, radius, radius);
}

// A repeatable "random" number in -1..1 for the scatter's points.
qreal jitter(int k) {
  // The fraction of a large multiple of a sine looks random but depends on k alone, so the scatter
  // does not jump between repaints. qFloor rounds down for negative s too, which keeps the
  // fraction in 0..1 before it is stretched; k = 0 gives -1.
  const qreal s = qSin(k * 78.233) * 43758.5453;
  return (s - qFloor(s)) * 2 - 1;
}

QFont scaled_font(const QFont& base, qreal factor, bool bold) {
  QFont font = base;
  // Expects a base font sized in points, since pointSizeF returns -1 for one sized in pixels.
  font.setPointSizeF(base.pointSizeF() * factor);
  font.setBold(bold);
  return font;
}

// Fixes the title size for both text_size, which measures with it, and paint_title, which draws
// with it. A 10-point base gives 22 points in the About box and 20 in the main window.
QFont title_font(const QFont& base, PictureKind kind) {
  return scaled_font(base, kind == PictureKind::kAboutTitle ? 2.2 : 2.0, true);
}

void paint_logo(QPainter& painter, const QRectF& area) {
  // The later measures are shares of side, so the layout is the same at every size. The outline
  // alone has a floor of one pixel: a 16-pixel icon has side 14, where side / 60 would be a faint
  // 0.23.
  const qreal side = qMin(area.width(), area.height()) - 2;
  const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
  QLinearGradient backdrop(square.topLeft(), square.bottomRight());
  backdrop.setColorAt(0, kNavy.lighter(140));
  backdrop.setColorAt(1, kNavy.darker(160));
  painter.setPen(QPen(kNavy.darker(200), qMax(1.0, side / 60)));
  painter.setBrush(backdrop);
  painter.drawRoundedRect(square, side * 0.14, side * 0.14);

  constexpr int kSpotsPerSide = 4;
  // The grid takes the middle 80 % of the square. With side 100 the pitch is 20, the centres run
  // from 20 to 80, and the radius of 7.6 leaves gaps of 4.8 between spots.
  const qreal pitch = side * 0.8 / kSpotsPerSide;
  const QPointF first = square.topLeft() + QPointF(side * 0.1 + pitch / 2, side * 0.1 + pitch / 2);
  for (int row = 0; row < kSpotsPerSide; ++row) {
    for (int column = 0; column < kSpotsPerSide; ++column) {
      // The two multipliers give neighbouring spots different colours in a fixed pattern. The
      // remainder 0..8 over 8.0 covers the whole range 0..1: row 1, column 2 gives 13 % 9 = 4, so
      // 0.5, yellow.
      const qreal red_share = ((row * 7 + column * 3) % 9) / 8.0;
      paint_spot(painter, first + QPointF(column * pitch, row * pitch), pitch * 0.38,
                 spot_colour(red_share));
    }
  }
}

void paint_scatter(QPainter& painter, const QRectF& area) {
  const QRectF frame = area.adjusted(1, 1, -1, -1);
  painter.setPen(QPen(kNavy, 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(frame, 4, 4);

  const QRectF plot = frame.adjusted(frame.width() * 0.12, frame.height() * 0.1,
                                     -frame.width() * 0.08, -frame.height() * 0.12);
  // Maps plot coordinates in 0..1 to pixels. y is measured up from the bottom edge because the
  // painter's y grows downwards.
  const auto at = [&plot](qreal x, qreal y) {
    return QPointF(plot.left() + x * plot.width(), plot.bottom() - y * plot.height());
  };
  // The error funnel: wide at low intensity, where the additive error dominates, and narrowing
  // towards a constant share of the mean.
  const auto half_width = [](qreal t) { return 0.04 + 0.16 * (1 - t) * (1 - t); };
  // One closed outline: up along the upper edge, then back along the lower one. The half-width
  // falls from 0.20 at t = 0 through 0.08 at 0.5 to 0.04 at 1.
  QPainterPath funnel;
  funnel.moveTo(at(0, half_width(0)));
  for (int step = 1; step <= 20; ++step)
    funnel.lineTo(at(step / 20.0, step / 20.0 + half_width(step / 20.0)));
  // Counts down so that the path goes on from where the upper edge ended; counting up would make
  // the outline cross itself. qMax holds the lower edge on the axis: at t = 0.1 it would otherwise
  // lie at 0.1 - 0.1696, below zero.
  for (int step = 20; step >= 0; --step) {
    funnel.lineTo(at(step / 20.0, qMax(0.0, step / 20.0 - half_width(step / 20.0))));
  }
  funnel.closeSubpath();
  painter.save();
  // The funnel's upper edge reaches 1.04 at t = 1 and shifted points can pass the plot too, so
  // everything up to restore() is clipped.
  painter.setClipRect(plot);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 50));
  painter.drawPath(funnel);
  painter.setPen(QPen(kNavy, 1, Qt::DashLine));
  painter.drawLine(at(0, 0), at(1, 1));

  const qreal radius = qMax(1.5, plot.width() / 45);
  constexpr int kPoints = 40;
  for (int k = 0; k < kPoints; ++k) {
    // The half step puts each point in the middle of its fortieth, from 0.0125 to 0.9875, so none
    // sits on the left axis.
    const qreal x = (k + 0.5) / kPoints;
    // Ordinary points keep within nine tenths of the funnel's half-width at their x, which lets
    // the shifted ones below stand out.
    qreal y = x + jitter(k) * half_width(x) * 0.9;
    qreal red_share = 0.5;
    // The shifts of 0.28 and 0.26 exceed the widest half-width, 0.20, so these points leave the
    // funnel at any x. Points 4, 13, 22 and 31 go up in red, and 7, 18 and 29 go down in green.
    if (k % 9 == 4) {
      y = x + 0.28;
      red_share = 1.0;
    } else if (k % 11 == 7) {
      y = x - 0.26;
      red_share = 0.0;
    }
    paint_spot(painter, at(x, y), radius, spot_colour(red_share));
  }
  // Ends the clip before the axes are drawn: they run along the plot's very edge and would lose
  // their outer half.
  painter.restore();

  painter.setPen(QPen(kInk, 1));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void paint_title(QPainter& painter, const QRectF& area, const QFont& base, PictureKind kind) {
  const QFont name_font = title_font(base, kind);
  const QFontMetricsF name_metrics(name_font);
  const QFontMetricsF purpose_metrics(base);
  // Both lines are centred as one block; in an area lower than the block, they overflow equally at
  // top and bottom.
  const qreal block = name_metrics.height() + purpose_metrics.height();
  const qreal top = area.top() + (area.height() - block) / 2;

  painter.setFont(name_font);
  painter.setPen(kNavy);
  painter.drawText(QRectF(area.left(), top, area.width(), name_metrics.height()), Qt::AlignCenter,
                   kMainTitleName);
  painter.setFont(base);
  painter.setPen(kInk);
  const char* purpose = kind == PictureKind::kAboutTitle ? kAboutTitlePurpose : kMainTitlePurpose;
  painter.drawText(
      QRectF(area.left(), top + name_metrics.height(), area.width(), purpose_metrics.height()),
      Qt::AlignCenter, purpose);
}

void paint_banner(QPainter& painter, const QRectF& area, const QFont& base) {
  QLinearGradient fill(area.topLeft(), area.bottomLeft());
  fill.setColorAt(0, kNavy);
  fill.setColorAt(1, kTeal);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), 4, 4);

  painter.save();
  // Moving the origin to the centre must come before the turn, which would otherwise swing the
  // text about the widget's corner. After the turn the text reads upwards.
  painter.translate(area.center());
  painter.rotate(-90);
  painter.setFont(scaled_font(base, 1.3, true));
  painter.setPen(Qt::white);
  // The area as seen from the turned axes, with width and height swapped around the origin: 40 x
  // 300 becomes (-150, -20, 300, 40).
  const QRectF rotated(-area.height() / 2, -area.width() / 2, area.height(), area.width());
  painter.drawText(rotated, Qt::AlignCenter, QString::fromUtf8(kBannerText));
  painter.restore();
}

void paint_spot_column(QPainter& painter, const QRectF& area) {
  // A sixteenth of the height makes the diameter an eighth, less than the pitch of a seventh, so
  // the spots cannot touch.
  const qreal radius = qMin(area.width() * 0.3, area.height() / 16);
  constexpr int kSpots = 7;
  const qreal pitch = area.height() / kSpots;
  for (int k = 0; k < kSpots; ++k) {
    // The shares run from 0 at the top to 1 at the bottom, with the fourth spot at 3 / 6, yellow.
    // The qreal cast prevents an integer division.
    paint_spot(painter, QPointF(area.center().x(), area.top() + pitch * (k + 0.5)), radius,
               spot_colour(k / qreal(kSpots - 1)));
  }
}

// Used for measuring and for painting alike, so the height asked for belongs to the layout that is
// drawn.
void configure_engines_document(QTextDocument& document, const QFont& font, qreal width) {
  document.setDefaultFont(font);
  document.setDocumentMargin(kTextMargin);
  document.setHtml(QString::fromUtf8(kEnginesHtml));
  document.setTextWidth(width);
}

}  // namespace

// ORLO_DUK_VERSION must be a string literal, because it is joined to the prefix at compile time.
QString version_text() { return QStringLiteral("Version " ORLO_DUK_VERSION); }

Picture::Picture(PictureKind kind, QSize size_hint, QWidget* parent)
    : QWidget(parent), kind_(kind), size_hint_(size_hint) {
  // With a fixed policy, layouts neither stretch nor squeeze the picture, so sizeHint decides its
  // size.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Measures what paintEvent will draw in the current font. Kinds without text give {0, 0}, which
// leaves the intended size unchanged in sizeHint. Each kind is listed and there is no default, so
// compilers can warn when a new one is left out.
QSize Picture::text_size() const {
  const QFont base = font();
  const QFontMetrics metrics(base);
  switch (kind_) {
    case PictureKind::kMainTitle:
    case PictureKind::kAboutTitle: {
      const QFontMetrics name_metrics(title_font(base, kind_));
      const char* purpose =
          kind_ == PictureKind::kAboutTitle ? kAboutTitlePurpose : kMainTitlePurpose;
      const int width =
          qMax(name_metrics.horizontalAdvance(kMainTitleName), metrics.horizontalAdvance(purpose));
      return {width + 2 * kTextMargin, name_metrics.height() + metrics.height() + 2 * kTextMargin};
    }
    case PictureKind::kEngines: {
      QTextDocument document;
      // The width is given and the height follows from the wrapping, rounded up so that the last
      // line is not cut.
      configure_engines_document(document, base, size_hint_.width());
      return {size_hint_.width(), qCeil(document.size().height())};
    }
    case PictureKind::kBanner: {
      const QFontMetrics banner_metrics(scaled_font(base, 1.3, true));
      // The text stands on its side, so the line height sets the width and the text's length sets
      // the height.
      return {banner_metrics.height() + 2 * kTextMargin,
              banner_metrics.horizontalAdvance(QString::fromUtf8(kBannerText)) + 4 * kTextMargin};
    }
    case PictureKind::kVersion:
      return {metrics.horizontalAdvance(version_text()) + 2 * kTextMargin,
              metrics.height() + 2 * kTextMargin};
    case PictureKind::kCredits:
      return {
          qMax(metrics.horizontalAdvance(kCreditsLine1), metrics.horizontalAdvance(kCreditsLine2)) +
              2 * kTextMargin,
          2 * metrics.height() + 2 * kTextMargin};
    case PictureKind::kLogo:
    case PictureKind::kDecoration:
    case PictureKind::kSpotColumn:
      break;
  }
  return {0, 0};
}

// Takes the larger value in each direction separately: a hint of 200 x 50 and a text of 230 x 40
// give 230 x 50.
QSize Picture::sizeHint() const { return size_hint_.expandedTo(text_size()); }

void Picture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF area = rect();
  const QFont base = font();
  switch (kind_) {
    case PictureKind::kLogo:
      paint_logo(painter, area);
      break;
    case PictureKind::kDecoration:
      paint_scatter(painter, area);
      break;
    case PictureKind::kMainTitle:
    case PictureKind::kAboutTitle:
      paint_title(painter, area, base, kind_);
      break;
    case PictureKind::kEngines: {
      QTextDocument document;
      configure_engines_document(document, base, area.width());
      document.drawContents(&painter);
      break;
    }
    case PictureKind::kBanner:
      paint_banner(painter, area, base);
      break;
    case PictureKind::kSpotColumn:
      paint_spot_column(painter, area);
      break;
    case PictureKind::kVersion:
      painter.setPen(kInk);
      painter.drawText(area.adjusted(kTextMargin, 0, -kTextMargin, 0),
                       Qt::AlignRight | Qt::AlignVCenter, version_text());
      break;
    case PictureKind::kCredits:
      painter.setPen(kInk);
      // The newline splits the text into the two lines for which text_size reserves height.
      painter.drawText(area.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QString("%1\n%2").arg(kCreditsLine1, kCreditsLine2));
      break;
  }
}

QImage logo_image(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, which would show outside the rounded corners.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paint_logo(painter, QRectF(0, 0, side, side));
  // The return value is formed before the painter's destructor runs, so painting is ended
  // explicitly while the image is still in place.
  painter.end();
  return image;
}

QIcon application_icon() {
  QIcon icon;
  // Each size is drawn afresh instead of scaled. QPixmap needs a running QGuiApplication, unlike
  // logo_image.
  for (const int side : kIconSides) icon.addPixmap(QPixmap::fromImage(logo_image(side)));
  return icon;
}
