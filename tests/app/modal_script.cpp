/*
 * Answers modal Qt dialogs from inside the event loops they run. While an action blocks in a
 * dialog, a timer keeps firing there, finds the active modal widget, records its description and
 * hands it to the next step. Steps are closures over that widget; one that closes the dialog lets
 * the blocked action go on, and small steps can be joined into larger ones. The position in the
 * steps is not reset between runs, so a second run carries on where the first stopped.
 */
#include "modal_script.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
}

void ModalScript::Run(const std::function<void()>& action) {
  timer_.start();
  // Blocks until the action returns, so a step has to close its dialog in the end; one left open
  // would keep this call waiting.
  action();
  timer_.stop();
}

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // Keys go to the active window only: a dialog answered before it is active
  // would see typing into a line edit without focus.
  if (modal == nullptr || modal == answered_ || !modal->isActiveWindow()) return;
  // Marked before the step runs: a step that processes events lets the timer fire again, and the
  // same dialog must not use up a second step. The QPointer turns null when the dialog is
  // destroyed, so a later one at the same address counts as new.
  answered_ = modal;
  // Described before the step, so the record shows what the dialog opened with and not what the
  // step typed.
  seen_.append(Describe(modal));
  if (next_ < steps_.size()) {
    steps_[next_++](modal);
  } else {
    seen_.append(QStringLiteral("(not expected: cancelled)"));
    static_cast<QDialog*>(modal)->reject();
  }
}

namespace {

QString IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::NoIcon:
      return QStringLiteral("no icon");
    case QMessageBox::Information:
      return QStringLiteral("information");
    case QMessageBox::Warning:
      return QStringLiteral("warning");
    case QMessageBox::Critical:
      return QStringLiteral("stop");
    case QMessageBox::Question:
      return QStringLiteral("question");
  }
  return {};
}

QString DescribeFileDialog(QFileDialog* dialog) {
  const QString typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
  // An empty edit stays empty instead of turning into the folder's path. A relative name is
  // completed from the dialog's folder, an absolute one is kept.
  const QString name = typed.isEmpty() ? QString() : dialog->directory().filePath(typed);
  const QString kind = dialog->acceptMode() == QFileDialog::AcceptOpen ? QStringLiteral("open")
                                                                       : QStringLiteral("save");
  return QStringLiteral("%1 dialog \"%2\" [%3]").arg(kind, name, dialog->selectedNameFilter());
}

QString DescribeBox(QMessageBox* box) {
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) {
    buttons.append(button->text() + (button == box->defaultButton() ? QStringLiteral("*") : ""));
  }
  // One arg() call with four values replaces in a single pass, so a "%1" inside the box's text is
  // left as it is.
  return QStringLiteral("box \"%1\" %2 \"%3\" %4")
      .arg(box->windowTitle(), IconName(box->icon()), box->text(), buttons.join(','));
}

}  // namespace

QString Describe(QWidget* modal) {
  if (auto* dialog = qobject_cast<QFileDialog*>(modal)) return DescribeFileDialog(dialog);
  if (auto* box = qobject_cast<QMessageBox*>(modal)) return DescribeBox(box);
  return QStringLiteral("(unknown %1)").arg(modal->metaObject()->className());
}

ModalScript::Step TypeFileName(const QString& name) {
  return [name](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The dialog may open with a name filled in, and typed keys would be added to it.
    edit->clear();
    QTest::keyClicks(edit, name);
    Confirm()(modal);
  };
}

ModalScript::Step SelectFilter(int index) {
  return [index](QWidget* modal) {
    auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    types->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), so a slot on that signal would miss the choice.
    emit types->activated(index);  // as a choice of the user's
  };
}

ModalScript::Step Confirm() {
  // QFileDialog::accept() is protected; it is public in QDialog.
  return [](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); };
}

ModalScript::Step CancelDialog() {
  return [](QWidget* modal) {
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  };
}

ModalScript::Step Press(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(button)->click(); };
}

ModalScript::Step Key(Qt::Key key) {
  return [key](QWidget* modal) { QTest::keyClick(modal, key); };
}

ModalScript::Step CloseFromTitleBar() {
  return [](QWidget* modal) { modal->close(); };
}

ModalScript::Step Then(ModalScript::Step first, ModalScript::Step answer) {
  return [first = std::move(first), answer = std::move(answer)](QWidget* modal) {
    first(modal);
    // Comes last because an answer usually closes the dialog, and `first` needs it open.
    answer(modal);
  };
}

ModalScript::Step After(std::function<void()> look, ModalScript::Step answer) {
  return Then([look = std::move(look)](QWidget*) { look(); }, std::move(answer));
}
