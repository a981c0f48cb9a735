#pragma once

#include <cairo.h>

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

#include "picture/turn_picture.h"
#include "widgets/run_boards.h"

/// The picture of `run` fitted to a view of `size`, as the board view shows
/// it, its legend aside; on any thread. Raises std::runtime_error when cairo
/// fails.
QImage RunPicture(const RunBoards& run, QSize size);

/// The picture of a turn in the window, drawn by the picture library and
/// fitted to the view: the wheel zooms about the pointer, a drag with the
/// left button pans, a double click fits it again. With no run it is dark;
/// with one, a legend in its lower right corner tells what is what.
class BoardView : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(QWidget* owner);

  /// Keeps `run` and shows it fitted to the view. Raises std::runtime_error
  /// when cairo fails.
  void ShowRun(RunBoards run);
  /// The same for a turn written to no file, marked as a preview; `picture`
  /// is RunPicture(run, size()) when it was drawn for the view's present
  /// size, else it is drawn again.
  void ShowPreview(RunBoards run, QImage picture);
  /// A preview is shown.
  bool ShowsPreview() const { return run_ && preview_; }
  /// Drops the run shown, if any: the view is dark again.
  void Clear();
  /// Board mils to the view's pixels; none while no run is shown.
  std::optional<cairo_matrix_t> Matrix() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  velmaro::TurnPicture Picture() const;
  velmaro::PictureView ZoomedAbout(QPointF pointer, double factor) const;
  /// Takes `view` within the zoom and pan that cairo draws safely, and draws
  /// the picture again. Raises std::runtime_error when cairo fails.
  void ChangeView(velmaro::PictureView view);
  void Render();

  std::optional<RunBoards> run_;
  bool preview_ = false;
  velmaro::PictureView view_;
  QImage image_;                      // the picture of run_ in view_
  std::optional<QPointF> drag_from_;  // while the left button drags
};
