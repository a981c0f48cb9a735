// The file dialogs and the message boxes on Qt.

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "qt_widgets/qt_widget_of.h"
#include "widgets/widget_set.h"

namespace {

/// Places a dialog on the screen of its parent when it is shown, centred
/// across, with `share_above` of the remaining height above it. Done after
/// the dialog's own show handling, when its final size is known.
template <class Dialog>
class ScreenPlaced : public Dialog {
 public:
  template <class... Arguments>
  explicit ScreenPlaced(double share_above, Arguments&&... arguments)
      : Dialog(std::forward<Arguments>(arguments)...), share_above_(share_above) {}

 protected:
  void showEvent(QShowEvent* event) override {
    Dialog::showEvent(event);
    const QScreen* screen =
        this->parentWidget() ? this->parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QSize size = this->frameGeometry().size();
    this->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + static_cast<int>((area.height() - size.height()) * share_above_));
  }

 private:
  double share_above_;
};

constexpr double kFileDialogShareAbove = 1.0 / 3.0;
constexpr double kMessageBoxShareAbove = 1.0 / 2.0;

/// A message box that tells a close from its title bar apart from Escape:
/// Qt gives both the result of the escape button.
class MessageForm : public ScreenPlaced<QMessageBox> {
 public:
  using ScreenPlaced::ScreenPlaced;
  bool ClosedFromFrame() const { return closed_from_frame_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    closed_from_frame_ = true;
    ScreenPlaced::closeEvent(event);
  }

 private:
  bool closed_from_frame_ = false;
};

/// "PCB files (*.pcb)|*.pcb|All files (*.*)|*.*" as Qt's name filters,
/// which take their patterns from the parentheses at the end: a
/// description's own shown patterns give way to them. "*.*" lists every
/// file, also one without an extension, so it becomes "*".
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const qsizetype shown = description.lastIndexOf(QStringLiteral(" ("));
    if (shown >= 0 && description.endsWith(QLatin1Char(')'))) description.truncate(shown);
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
    std::replace(patterns.begin(), patterns.end(), QStringLiteral("*.*"), QStringLiteral("*"));
    filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A file name as Qt takes it, from the bytes the file layer takes.
QString FromPath(std::string_view file_name) {
  return QFile::decodeName(QByteArray(file_name.data(), static_cast<qsizetype>(file_name.size())));
}

std::string ToPath(const QString& file_name) {
  return QFile::encodeName(file_name).toStdString();
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(TMsgDlgBtn button) {
  switch (button) {
    case TMsgDlgBtn::mbYes:
      return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo:
      return QMessageBox::No;
    case TMsgDlgBtn::mbOK:
      return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel:
      break;
  }
  return QMessageBox::Cancel;
}

TModalResult ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes:
      return TModalResult::mrYes;
    case QMessageBox::No:
      return TModalResult::mrNo;
    case QMessageBox::Ok:
      return TModalResult::mrOk;
    default:
      return TModalResult::mrCancel;
  }
}

}  // namespace

namespace widget_set {

bool ExecuteFileDialog(TFileDialog& dialog, TForm& owner, bool save) {
  // Qt's own file dialog, so it behaves alike on every desktop.
  ScreenPlaced<QFileDialog> shown(kFileDialogShareAbove, QtWidgetOf(&owner));
  shown.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  shown.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  shown.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  const QStringList filters = NameFilters(FromUtf8(dialog.Filter));
  shown.setNameFilters(filters);
  shown.selectNameFilter(filters.value(std::max(dialog.FilterIndex, 1) - 1));
  shown.setDefaultSuffix(FromUtf8(dialog.DefaultExt));
  if (!dialog.FileNameLabel.empty()) {
    shown.setLabelText(QFileDialog::FileName, FromUtf8(dialog.FileNameLabel));
  }
  if (!dialog.FileName.empty()) {
    shown.selectFile(FromPath(dialog.FileName));
  } else if (const std::string folder =
                 dialog.FolderKey.empty() ? std::string() : RememberedFolder(dialog.FolderKey);
             !folder.empty()) {
    shown.setDirectory(FromPath(folder));
  }
  if (shown.exec() != QDialog::Accepted) return false;
  const QString file_name = shown.selectedFiles().value(0);
  dialog.FileName = ToPath(file_name);
  dialog.FilterIndex = static_cast<int>(filters.indexOf(shown.selectedNameFilter())) + 1;
  if (!dialog.FolderKey.empty()) {
    RememberFolder(dialog.FolderKey, ToPath(QFileInfo(file_name).absolutePath()));
  }
  return true;
}

TModalResult MessageDlg(std::string_view caption, std::string_view text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
  QMessageBox::StandardButtons shown_buttons;
  for (const TMsgDlgBtn button : buttons) shown_buttons |= ButtonOf(button);
  MessageForm box(kMessageBoxShareAbove, IconOf(type), FromUtf8(caption), FromUtf8(text),
                  shown_buttons, QApplication::activeWindow());
  box.setDefaultButton(ButtonOf(*buttons.begin()));
  box.exec();
  if (box.ClosedFromFrame()) return TModalResult::mrCancel;
  return ResultOf(box.standardButton(box.clickedButton()));
}

}  // namespace widget_set
