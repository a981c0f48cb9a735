#include "qt_widgets/form_widget.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <string>
#include <vector>

namespace {

/// The files a drag carries, as the file layer names them; a link to
/// anything but a local file gives an empty name, which is no file.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

}  // namespace

FormWidget::FormWidget(TForm& form) : form_(form) {}

void FormWidget::SetBounds(int left, int top, int width, int height) {
  move(left, top);  // the frame's top left corner
  SetOuterSize(QSize(width, height));
}

QSize FormWidget::FrameSize() const {
  return frameGeometry().size() - size();
}

void FormWidget::SetOuterSize(QSize size) {
  if (isVisible()) {
    resize(size - FrameSize());
  } else {
    resize(size);
    outer_size_ = size;
  }
}

void FormWidget::SetMinimumOuterSize(QSize size) {
  minimum_outer_size_ = size;
  setMinimumSize(isVisible() ? size - FrameSize() : size);
}

void FormWidget::showEvent(QShowEvent* event) {
  // Qt sizes the client area; the frame is known only now.
  if (minimum_outer_size_.isValid()) setMinimumSize(minimum_outer_size_ - FrameSize());
  if (outer_size_.isValid()) {
    resize(outer_size_ - FrameSize());
    outer_size_ = QSize();
  }
  QWidget::showEvent(event);
}

void FormWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) form_.SettingsChanged();
  QWidget::changeEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Application::HandleEvent([this] { form_.Resize(); });
}

void FormWidget::closeEvent(QCloseEvent* event) {
  Application::HandleEvent([this] { form_.Closing(); });
  QWidget::closeEvent(event);
}

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (form_.AcceptsDrop(DraggedFiles(event->mimeData()))) event->acceptProposedAction();
}

void FormWidget::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = DraggedFiles(event->mimeData());
  if (!form_.AcceptsDrop(files)) return;
  event->acceptProposedAction();
  Application::HandleEvent([&] { form_.DropFiles(files); });
}
