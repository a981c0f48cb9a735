/*
 * Paints two overlays on a view: a key of five rows and a preview label. LegendPlace measures the
 * key's panel, and DrawLegend calls it with the metrics of the painter's own font, so that the
 * panel fits the texts drawn on it. Both drawing functions save the painter and restore it, which
 * gives the caller its pen back.
 */
#include "qt_widgets/view_legend.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <array>

#include "picture/layer_colours.h"

namespace {

constexpr int kPadding = 6;
constexpr int kSample = 22;  // the width of a sample line
constexpr int kGap = 6;
constexpr int kRows = 5;
constexpr int kMarkSample = 10;  // the side of the outside mark's square
constexpr char kPreviewMark[] = "preview - not written";

// In the order of the rows: DrawLegend draws the sample for text i at middle(i), so a text moved
// here needs its sample moved as well.
const std::array<const char*, kRows> kTexts = {"input", "output (layer colours)", "centre",
                                               "area 0 to 32000 mil", "outside the area"};

QColor ToQColor(const velmaro::Colour& colour) {
  return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                          static_cast<float>(colour.blue));
}

void Line(QPainter& painter, const QColor& colour, int x1, int y, int x2, Qt::PenStyle style) {
  QPen pen(colour, 2, style);
  painter.setPen(pen);
  painter.drawLine(x1, y, x2, y);
}

}  // namespace

QRect LegendPlace(QSize view, const QFontMetrics& metrics) {
  int text_width = 0;
  for (const char* text : kTexts) {
    text_width = std::max(text_width, metrics.horizontalAdvance(QString::fromLatin1(text)));
  }
  // With a widest text of 130 and a line height of 14, the panel is 12 + 22 + 6 + 130 = 170 wide
  // and 12 + 70 = 82 high; in a view of 448 by 448 it starts at 272, 360, leaving 6 free at the
  // right and below.
  const int width = 2 * kPadding + kSample + kGap + text_width;
  const int height = 2 * kPadding + kRows * metrics.height();
  return QRect(view.width() - width - kPadding, view.height() - height - kPadding, width, height);
}

void DrawLegend(QPainter& painter, QSize view) {
  const QFontMetrics metrics = painter.fontMetrics();
  const QRect place = LegendPlace(view, metrics);
  painter.save();
  // Opaque: the marks of shapes outside the area never show through.
  painter.fillRect(place, ToQColor(velmaro::kBackground));
  const int x = place.left() + kPadding;
  const int row = metrics.height();
  // The centre line of row i: with the panel's top at 360 and rows of 14, row 0 lies at 373 and
  // row 2 at 401.
  const auto middle = [&](int i) { return place.top() + kPadding + i * row + row / 2; };
  Line(painter, ToQColor(velmaro::kFaintBoard), x, middle(0), x + kSample, Qt::SolidLine);
  // Top copper and bottom copper, the colours most of a board shows.
  Line(painter, ToQColor(velmaro::LayerColour(velmaro::Layer::kTopCopper)), x, middle(1),
       x + kSample / 2, Qt::SolidLine);
  Line(painter, ToQColor(velmaro::LayerColour(velmaro::Layer::kBottomCopper)), x + kSample / 2,
       middle(1), x + kSample, Qt::SolidLine);
  const QColor annotation = ToQColor(velmaro::kAnnotation);
  const int cross_x = x + kSample / 2;
  Line(painter, annotation, cross_x - 5, middle(2), cross_x + 5, Qt::SolidLine);
  // The upright stroke relies on the pen that Line has just set.
  painter.drawLine(cross_x, middle(2) - 5, cross_x, middle(2) + 5);
  Line(painter, ToQColor(velmaro::kAreaFrame), x, middle(3), x + kSample, Qt::DashLine);
  painter.setPen(QPen(ToQColor(velmaro::kOutsideMark), 2));
  painter.drawRect(cross_x - kMarkSample / 2, middle(4) - kMarkSample / 2, kMarkSample,
                   kMarkSample);
  painter.setPen(annotation);
  for (int i = 0; i < kRows; ++i) {
    // Taking half a row off the centre line gives the row's top again, so the text centres on its
    // sample.
    painter.drawText(QRect(x + kSample + kGap, middle(i) - row / 2, place.width(), row),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kTexts[i]));
  }
  painter.restore();
}

void DrawPreviewMark(QPainter& painter, QSize view) {
  painter.save();
  const QString text = QString::fromLatin1(kPreviewMark);
  const QFontMetrics metrics = painter.fontMetrics();
  // A text 120 wide in a view 448 wide puts the box at 448 - 120 - 18 = 310, 132 wide, so that it
  // ends 6 short of the right edge.
  const QRect place(view.width() - metrics.horizontalAdvance(text) - 3 * kPadding, kPadding,
                    metrics.horizontalAdvance(text) + 2 * kPadding, metrics.height() + kPadding);
  painter.fillRect(place, QColor(0xe0, 0xb0, 0x00));
  painter.setPen(Qt::black);
  painter.drawText(place, Qt::AlignCenter, text);
  painter.restore();
}
