#pragma once

// The small set of form, memo, file-dialog and message-box classes that the
// window is written against, built on Qt Widgets. Each keeps the behaviour the
// window relies on and nothing more.

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "memo.h"

using TLabel = QLabel;
using TEdit = QLineEdit;
using TButton = QPushButton;
using TCheckBox = QCheckBox;
using TProgressBar = QProgressBar;

/// Text files hold one byte per character: the window converts its texts
/// with Latin-1, so every byte maps to one character and back.
std::string ToBytes(const QString& text);
QString FromBytes(std::string_view bytes);
/// A file name as the operating system takes it.
std::string ToPath(const QString& file_name);

/// The top-level window. It keeps the decimal separator of the user's locale,
/// read when the window is created and again on every locale change.
class TForm : public QWidget {
  Q_OBJECT

 public:
  TForm();
  char DecimalSeparator() const { return decimal_separator_; }

 protected:
  /// Places the window; `width` and `height` are its outer size, frame
  /// included, which it takes once the frame is known, when first shown.
  void SetBounds(int left, int top, int width, int height);
  /// Sizes the window, frame included, keeping its top left corner; before
  /// the window is shown, when it is shown.
  void SetOuterSize(QSize size);
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  char ReadDecimalSeparator() const;

  char decimal_separator_;
  QSize outer_size_;  // still to be applied while valid
};

/// Qt's own file dialog, so it behaves alike on every desktop. `Filter` is
/// "Description|patterns|Description|patterns"; `FilterIndex` counts from 1,
/// and 0 also selects the first entry. A confirmed choice is remembered in
/// `FileName` and `FilterIndex` for the next time; a cancel keeps both.
/// With a `FolderKey`, the folder of a confirmed choice is kept across
/// sessions too, and the dialog starts there while it has no `FileName`.
/// `FileNameLabel`, when set, stands before the file name field in place of
/// the platform's "File name:".
class TFileDialog : public QObject {
  Q_OBJECT

 public:
  QString Filter;
  int FilterIndex = 0;
  QString DefaultExt;
  QString FileName;
  QString FolderKey;
  QString FileNameLabel;

  /// Shows the dialog; true when the user confirmed a file.
  bool Execute();

 protected:
  TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode);

 private:
  QFileDialog::AcceptMode mode_;
};

class TOpenDialog : public TFileDialog {
  Q_OBJECT

 public:
  explicit TOpenDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptOpen) {}
};

class TSaveDialog : public TFileDialog {
  Q_OBJECT

 public:
  explicit TSaveDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptSave) {}
};

enum class TModalResult { mrOk, mrCancel, mrYes, mrNo };

/// A modal message box centred on the screen of the active window. The
/// first of `buttons` is the default one; Escape presses Cancel, or No, or
/// OK, whichever the box has first; closing it from its title bar gives
/// mrCancel.
TModalResult MessageDlg(const QString& caption, const QString& text, QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons);

/// `text` in a box titled with the application title, with one "OK".
void ShowMessage(const QString& text);

namespace Application {

/// The executable's file name cut before its first ".", every character
/// after the first in lower case.
QString Title();

/// The default handler of a failure in an event handler: the error box.
void ShowException(const std::exception& failure);

/// Runs an event handler. Qt carries no exception through its event loop, so
/// a failure ends the handler here and is shown; the tool goes on.
void HandleEvent(const std::function<void()>& handler);

}  // namespace Application

/// Binds the click of `button` to `handler` of `form`, as a handler of the
/// application: a failure in it shows the error box.
template <class Form>
void BindClick(TButton* button, Form* form, void (Form::*handler)(QObject*)) {
  QObject::connect(button, &TButton::clicked, form,
                   [=] { Application::HandleEvent([=] { (form->*handler)(button); }); });
}
