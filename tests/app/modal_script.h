#pragma once

#include <QMessageBox>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

/// Answers the modal dialogs and boxes that an action opens, one step per
/// dialog in the order they appear, and records what each showed.
class ModalScript {
 public:
  using Step = std::function<void(QWidget* modal)>;

  explicit ModalScript(std::vector<Step> steps);

  /// Runs `action` while the steps answer its dialogs. A dialog beyond the
  /// last step is recorded and cancelled.
  void Run(const std::function<void()>& action);

  /// One line per dialog seen, see Describe().
  const QStringList& Seen() const { return seen_; }

 private:
  void Poll();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QPointer<QWidget> answered_;
  QStringList seen_;
  QTimer timer_;
};

// A step as a column of a data-driven test.
Q_DECLARE_METATYPE(ModalScript::Step)

/// A file dialog: `open dialog "<full name filled in>" [<name filter>]`, or
/// `save dialog ...`. A message box: `box "<title>" <icon> "<text>" <buttons>`
/// with the default button marked by "*".
QString Describe(QWidget* modal);

// Steps for a file dialog.
ModalScript::Step TypeFileName(const QString& name);
/// Chooses a filter entry as the user does; leaves the dialog open.
ModalScript::Step SelectFilter(int index);
ModalScript::Step Confirm();
ModalScript::Step CancelDialog();
// Steps for a message box.
ModalScript::Step Press(QMessageBox::StandardButton button);
ModalScript::Step Key(Qt::Key key);
ModalScript::Step CloseFromTitleBar();
/// Runs `first` on the dialog, then `answer`.
ModalScript::Step Then(ModalScript::Step first, ModalScript::Step answer);
/// Runs `look` (to see what was there when the dialog opened), then `answer`.
ModalScript::Step After(std::function<void()> look, ModalScript::Step answer);
