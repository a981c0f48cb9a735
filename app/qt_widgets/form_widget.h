#pragma once

#include <QSize>
#include <QWidget>

#include "widgets/widget_set.h"

/// The form's top-level window: its events go to the TForm, each handler
/// through Application::HandleEvent.
class FormWidget : public QWidget {
  Q_OBJECT

 public:
  explicit FormWidget(TForm& form);

  /// Places the window; `width` and `height` are its outer size, frame
  /// included, which it takes once the frame is known, when first shown.
  void SetBounds(int left, int top, int width, int height);
  /// Sizes the window, frame included, keeping its top left corner; before
  /// the window is shown, when it is shown.
  void SetOuterSize(QSize size);
  /// The smallest size the user can give the window, frame included; before
  /// the window is shown, from when it is shown.
  void SetMinimumOuterSize(QSize size);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TForm& form_;
  /// The frame's share of the outer size, once the window is shown.
  QSize FrameSize() const;

  QSize outer_size_;  // still to be applied while valid
  QSize minimum_outer_size_;
};
