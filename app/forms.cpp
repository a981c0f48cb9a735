#include "forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScreen>
#include <algorithm>

#include "files/failure_message.h"
#include "remembered_folders.h"

std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), bytes.size());
}

QString FromBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToPath(const QString& file_name) {
  return QFile::encodeName(file_name).toStdString();
}

// ---------------------------------------------------------------------------

TForm::TForm() : decimal_separator_(ReadDecimalSeparator()) {}

void TForm::SetBounds(int left, int top, int width, int height) {
  move(left, top);  // the frame's top left corner
  SetOuterSize(QSize(width, height));
}

void TForm::SetOuterSize(QSize size) {
  if (isVisible()) {
    resize(size - (frameGeometry().size() - this->size()));
  } else {
    resize(size);
    outer_size_ = size;
  }
}

void TForm::showEvent(QShowEvent* event) {
  if (outer_size_.isValid()) {
    // Qt sizes the client area; the frame is known only now.
    resize(outer_size_ - (frameGeometry().size() - size()));
    outer_size_ = QSize();
  }
  QWidget::showEvent(event);
}

void TForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) decimal_separator_ = ReadDecimalSeparator();
  QWidget::changeEvent(event);
}

char TForm::ReadDecimalSeparator() const {
  // The window's locale is the user's unless one was set on it.
  // Log lines are bytes: a separator beyond Latin-1 has no byte and counts
  // as unreadable.
  const QString separator = locale().decimalPoint();
  if (separator.isEmpty() || separator.front().unicode() > 0xFF) return '.';
  return static_cast<char>(separator.front().unicode());
}

// ---------------------------------------------------------------------------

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

/// "PCB files|*.pcb|All files|*.*" as Qt's name filters. "*.*" lists every
/// file, also one without an extension, so it becomes "*".
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
    std::replace(patterns.begin(), patterns.end(), QStringLiteral("*.*"), QStringLiteral("*"));
    filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters;
}

QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons) {
  for (int bit = 0; bit < 32; ++bit) {
    const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
    if (buttons.testFlag(button)) return button;
  }
  return QMessageBox::NoButton;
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

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), mode_(mode) {}

bool TFileDialog::Execute() {
  ScreenPlaced<QFileDialog> dialog(kFileDialogShareAbove, qobject_cast<QWidget*>(parent()));
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(mode_);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  const QStringList filters = NameFilters(Filter);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(std::max(FilterIndex, 1) - 1));
  dialog.setDefaultSuffix(DefaultExt);
  if (!FileNameLabel.isEmpty()) dialog.setLabelText(QFileDialog::FileName, FileNameLabel);
  if (!FileName.isEmpty()) {
    dialog.selectFile(FileName);
  } else if (const QString folder = FolderKey.isEmpty() ? QString() : RememberedFolder(FolderKey);
             !folder.isEmpty()) {
    dialog.setDirectory(folder);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  FileName = dialog.selectedFiles().value(0);
  FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (!FolderKey.isEmpty()) RememberFolder(FolderKey, QFileInfo(FileName).absolutePath());
  return true;
}

TModalResult MessageDlg(const QString& caption, const QString& text, QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons) {
  MessageForm box(kMessageBoxShareAbove, icon, caption, text, buttons,
                  QApplication::activeWindow());
  box.setDefaultButton(FirstButton(buttons));
  box.exec();
  if (box.ClosedFromFrame()) return TModalResult::mrCancel;
  return ResultOf(box.standardButton(box.clickedButton()));
}

void ShowMessage(const QString& text) {
  MessageDlg(Application::Title(), text, QMessageBox::NoIcon, QMessageBox::Ok);
}

namespace Application {

QString Title() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QString stem = name.section(QLatin1Char('.'), 0, 0);
  return stem.left(1) + stem.mid(1).toLower();
}

void ShowException(const std::exception& failure) {
  MessageDlg(Title(), FromBytes(velmaro::WithFullStop(failure.what())), QMessageBox::Critical,
             QMessageBox::Ok);
}

void HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowException(failure);
  }
}

}  // namespace Application
