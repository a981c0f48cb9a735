#pragma once

#include <QPainter>
#include <QRect>
#include <QSize>

/// The board view's key, in its lower right corner: the input in grey, the
/// output in its layer colours, the centre's cross, the area's frame and the
/// mark of a shape outside it, each drawn as the picture draws it, on a
/// panel that hides the picture beneath.
QRect LegendPlace(QSize view, const QFontMetrics& metrics);
void DrawLegend(QPainter& painter, QSize view);

/// The mark of a picture that shows a turn not written to any file, in the
/// view's upper right corner.
void DrawPreviewMark(QPainter& painter, QSize view);
