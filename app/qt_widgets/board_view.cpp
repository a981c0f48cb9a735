/*
 * Draws a turn's picture once into an image and paints that image until the run, the zoom, the pan
 * or the size changes. Mouse and wheel events work out a new view, which is brought within bounds
 * before the picture is drawn again. The legend and the preview mark are painted over the image
 * each time and are not part of it. Without a run the image is null, and painting fills the
 * background instead.
 */
#include "qt_widgets/board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "picture/layer_colours.h"
#include "picture/view_bounds.h"
#include "qt_widgets/view_legend.h"
#include "widgets/forms.h"

namespace {

constexpr double kWheelNotch = 120;  // Qt's angle delta of one notch

/// The picture drawn by the one renderer into an image that Qt paints as it
/// is.
QImage PictureImage(const velmaro::TurnPicture& picture, const velmaro::PictureView& view) {
  QImage image(view.width, view.height, QImage::Format_ARGB32_Premultiplied);
  // Qt reports a failed allocation as a null image. An empty size would give one too, so callers
  // rule that out first.
  if (image.isNull()) throw std::bad_alloc();
  velmaro::DrawPicturePixels(reinterpret_cast<std::uint32_t*>(image.bits()), picture, view);
  return image;
}

velmaro::TurnPicture PictureOf(const RunBoards& run) {
  // The result points into run, which must outlive it.
  return {&run.before, run.after ? &*run.after : nullptr, run.centre_x, run.centre_y,
          run.why_no_output};
}

QColor BackgroundColour() {
  return QColor::fromRgbF(static_cast<float>(velmaro::kBackground.red),
                          static_cast<float>(velmaro::kBackground.green),
                          static_cast<float>(velmaro::kBackground.blue));
}

}  // namespace

QImage RunPicture(const RunBoards& run, QSize size) {
  if (size.isEmpty()) return {};
  return PictureImage(PictureOf(run), velmaro::PictureView{size.width(), size.height()});
}

BoardView::BoardView(QWidget* owner) : QWidget(owner), view_{width(), height()} {
  // The view is looked at with the mouse; the window's tab order stays.
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer clears the widget before painting, so paintEvent has to cover all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::ShowRun(RunBoards run) {
  run_ = std::move(run);
  preview_ = false;
  view_ = velmaro::PictureView{width(), height()};
  Render();
}

void BoardView::ShowPreview(RunBoards run, QImage picture) {
  run_ = std::move(run);
  preview_ = true;
  view_ = velmaro::PictureView{width(), height()};
  // The view may have been resized while the picture was drawn. A null picture has another size
  // too, so it is drawn here.
  if (picture.size() != size()) {
    Render();
    return;
  }
  image_ = std::move(picture);
  update();
}

void BoardView::Clear() {
  run_.reset();
  Render();
}

std::optional<cairo_matrix_t> BoardView::Matrix() const {
  if (!run_) return std::nullopt;
  return velmaro::ViewMatrix(Picture(), view_);
}

velmaro::TurnPicture BoardView::Picture() const {
  return PictureOf(*run_);
}

void BoardView::Render() {
  image_ = run_ && !size().isEmpty() ? PictureImage(Picture(), view_) : QImage();
  update();
}

void BoardView::ChangeView(velmaro::PictureView view) {
  view_ = velmaro::WithinBounds(view);
  Render();
}

velmaro::PictureView BoardView::ZoomedAbout(QPointF pointer, double factor) const {
  return velmaro::ZoomedAbout(Picture(), view_, pointer.x(), pointer.y(), factor);
}

void BoardView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), BackgroundColour());
  } else {
    painter.drawImage(0, 0, image_);
    DrawLegend(painter, size());
    if (preview_) DrawPreviewMark(painter, size());
  }
}

void BoardView::resizeEvent(QResizeEvent* event) {
  // Only the size changes: the zoom and pan the user chose stay.
  view_.width = event->size().width();
  view_.height = event->size().height();
  Application::HandleEvent([this] { Render(); });
}

void BoardView::wheelEvent(QWheelEvent* event) {
  if (!run_) return;
  // A delta of 240 is two notches and zooms by the square of the notch factor, -120 zooms out by
  // one notch, and 30 from a fine wheel is a quarter notch.
  const double notches = event->angleDelta().y() / kWheelNotch;
  Application::HandleEvent([&] {
    ChangeView(ZoomedAbout(event->position(), std::pow(velmaro::kWheelNotchZoom, notches)));
  });
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_from_ = event->position();
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_from_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF by = event->position() - *drag_from_;
  // Each move pans by the step since the last one, so the start moves along even while there is no
  // run. A run shown in mid-drag then does not jump.
  drag_from_ = event->position();
  if (!run_) return;
  velmaro::PictureView panned = view_;
  panned.pan_x += by.x();
  panned.pan_y += by.y();
  Application::HandleEvent([&] { ChangeView(panned); });
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_from_.reset();
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press, so drag_from_ stays unset and moving on after a
  // double click does not pan.
  if (event->button() != Qt::LeftButton || !run_) return;
  Application::HandleEvent([this] { ChangeView(velmaro::PictureView{width(), height()}); });
}
