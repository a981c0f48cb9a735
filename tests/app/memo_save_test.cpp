// The memo save: SaveDialog1, the overwrite question, the memo's display
// lines in the file, and the dialog's remembered choice.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "form/unit1.h"
#include "modal_script.h"
#include "test_files.h"

namespace {

// The text that ModalScript records when the overwrite box opens, with title, kind, message and
// buttons. The star follows the button that Enter presses, here Yes.
const QString kQuestion = R"(box "Confirm" question "File exists, Replace?" &Yes*,&No)";

// Builds the record expected for an opened save dialog, for example save dialog "" [PCB files
// (*.pcb)] for an empty name. Both values go into one arg call, so a "%2" inside a path is kept as
// text and not replaced by the filter.
QString SaveDialogShowing(const QString& name, const QString& filter = "PCB files (*.pcb)") {
  return QStringLiteral("save dialog \"%1\" [%2]").arg(name, filter);
}

}  // namespace

// Each test scripts the answers to the dialogs in the order they open, runs the save through Save,
// and then compares two results: the list of dialogs seen and the bytes in the file. The form is
// new for every test and data row, but the temporary folder is shared by them all, so files other
// than file_ stay there from one test to the next.
class MemoSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    file_ = folder_.filePath("memo.pcb");
    // A file left by the test before would bring up the overwrite question, for which a script
    // such as that of savesTheInitialMemoAsOneLine has no answer.
    QFile::remove(file_);
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  // Destroying the form also drops the name and filter its dialog remembers, so the next test
  // starts from an empty name again.
  void cleanup() { form_.reset(); }

  void savesTheInitialMemoAsOneLine() {
    const QStringList seen = Save({TypeFileName(file_)});
    QCOMPARE(seen, QStringList{SaveDialogShowing("")});
    QCOMPARE(ReadFile(file_), QByteArray("Memo1\r\n"));
  }

  // The two ways of dismissing the box differ: closing it from the title bar replaces the file as
  // Yes does, while Escape keeps it as No does.
  void theAnswerToTheQuestionDecidesTheFile_data() {
    QTest::addColumn<ModalScript::Step>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes") << Press(QMessageBox::Yes) << true;
    QTest::newRow("Enter") << Key(Qt::Key_Return) << true;
    QTest::newRow("closed from the title bar") << CloseFromTitleBar() << true;
    QTest::newRow("No") << Press(QMessageBox::No) << false;
    QTest::newRow("Escape") << Key(Qt::Key_Escape) << false;
  }
  void theAnswerToTheQuestionDecidesTheFile() {
    QFETCH(ModalScript::Step, answer);
    QFETCH(bool, replaced);
    WriteFile(file_, "old content\r\n");
    const QStringList seen = Save({TypeFileName(file_), answer});
    QCOMPARE(seen, QStringList({SaveDialogShowing(""), kQuestion}));
    QCOMPARE(ReadFile(file_), replaced ? QByteArray("Memo1\r\n") : QByteArray("old content\r\n"));
  }

  void aCancelledDialogWritesNothing() {
    const QStringList seen = Save({CancelDialog()});
    QCOMPARE(seen, QStringList{SaveDialogShowing("")});
    // ReadFile gives "(none)" for a file that is not there, which keeps this case apart from the
    // empty file in anEmptyMemoEmptiesTheFile.
    QCOMPARE(ReadFile(file_), QByteArray("(none)"));
  }

  void anEmptyMemoEmptiesTheFile() {
    WriteFile(file_, "old content\r\n");
    // Button3 empties the memo. The saved file must then have no bytes at all, not a single line
    // break.
    QTest::mouseClick(QtWidgetOf(form_->Button3), Qt::LeftButton);
    Save({TypeFileName(file_), Press(QMessageBox::Yes)});
    QCOMPARE(ReadFile(file_), QByteArray(""));
  }

  void writesDisplayLinesWithoutTheEmptyOneAfterAFinalBreak_data() {
    QTest::addColumn<QStringList>("before");  // lines above the long one
    QTest::addColumn<QString>("long_line");
    QStringList words;
    for (int i = 0; i < 60; ++i) words.append(QStringLiteral("word%1").arg(i));
    QStringList many(200, QStringLiteral("short"));
    many.prepend("first");
    // clang-format off
    QTest::newRow("words") << QStringList{"first", ""} << words.join(' ');
    // Without a space to wrap at, the line has to be broken inside the word.
    QTest::newRow("one word wider than the memo") << QStringList{"first", ""} << QString(300, 'x');
    QTest::newRow("below the visible part") << many << words.join(' ');
    // clang-format on
  }
  void writesDisplayLinesWithoutTheEmptyOneAfterAFinalBreak() {
    QFETCH(QStringList, before);
    QFETCH(QString, long_line);
    const QString text = before.join('\n') + '\n' + long_line + '\n';
    QtWidgetOf(form_->Memo1)->setPlainText(text);

    Save({TypeFileName(file_)});

    const QByteArray saved = ReadFile(file_);
    // The text ends with a break, so the memo has an empty line after it. Were that line written
    // too, the file would end with two breaks.
    QVERIFY(saved.endsWith("\r\n") && !saved.endsWith("\r\n\r\n"));
    // The last break is cut off first, since split would otherwise add an empty entry after it.
    const QStringList lines = QString::fromLatin1(saved.chopped(2)).split("\r\n");
    QCOMPARE(lines.mid(0, before.size()), before);
    const QStringList pieces = lines.mid(before.size());
    QVERIFY(pieces.size() > 2);
    // Joining without a separator gives back the line only if the spaces at the wraps are in the
    // file as well.
    QCOMPARE(pieces.join(""), long_line);
    const QFontMetrics metrics(QtWidgetOf(form_->Memo1)->font());
    for (const QString& piece : pieces) {
      // A space at the wrap may hang over the edge, so the width is measured without it.
      QVERIFY(metrics.horizontalAdvance(piece.trimmed()) <=
              QtWidgetOf(form_->Memo1)->viewport()->width());
    }
    // The breaks at the wraps go into the file alone; the memo's own text must not gain them.
    QCOMPARE(QtWidgetOf(form_->Memo1)->toPlainText(), text);
  }

  void aTypedNameWithoutExtensionGetsPcb_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "notes"
                                  << "notes.pcb";
    QTest::newRow("other extension") << "notes.txt"
                                     << "notes.txt";
  }
  void aTypedNameWithoutExtensionGetsPcb() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    // init removes file_ but not these files, so each row saves under a name of its own. A second
    // save to notes.pcb would raise the question, and this script has no step for it.
    Save({TypeFileName(folder_.filePath(typed))});
    QCOMPARE(ReadFile(folder_.filePath(saved)), QByteArray("Memo1\r\n"));
    QCOMPARE(FromPath(form_->SaveDialog1->FileName), folder_.filePath(saved));
  }

  void theDialogRemembersNameAndFilterButNotACancel() {
    const QString other = folder_.filePath("log.txt");
    // Then joins two actions into one step, because both happen in the same dialog.
    Save({Then(SelectFilter(1), TypeFileName(other))});
    const QString remembered = SaveDialogShowing(other, "All files (*)");
    QCOMPARE(Save({CancelDialog()}), QStringList{remembered});
    // The record shows the dialog as it opened, before the step changes the filter. Whether the
    // cancelled change was dropped is therefore seen in the next save.
    QCOMPARE(Save({Then(SelectFilter(0), CancelDialog())}), QStringList{remembered});
    QCOMPARE(Save({Confirm(), Press(QMessageBox::No)}), QStringList({remembered, kQuestion}));
  }

  void startsFromTheRotateRunsOutputAndAsksBeforeReplacingIt() {
    const QString board = folder_.filePath("board.pcb");
    WriteFile(board, "FV\r\n3000 3000\r\n");
    // The rotate run asks for the board, then for the output file, and ends with a message box;
    // the steps follow that order.
    ModalScript rotate({TypeFileName(board), TypeFileName(file_), Press(QMessageBox::Ok)});
    rotate.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });

    const QStringList seen = Save({Confirm(), Press(QMessageBox::Yes)});
    QCOMPARE(seen, QStringList({SaveDialogShowing(file_), kQuestion}));
    QCOMPARE(ReadFile(file_),
             QByteArray("Memo1\r\nRad = 1414.2135623731 angle = 135 3000 3000\r\n"));
  }

  void saveLogInTheMemosMenuAndCtrlSAnywhereSaveTheMemo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the memo's menu") << "menu";
    QTest::newRow("Ctrl+S in the memo") << "memo";
    QTest::newRow("Ctrl+S in a field") << "field";
    QTest::newRow("Ctrl+S on Rotate") << "button";
  }
  void saveLogInTheMemosMenuAndCtrlSAnywhereSaveTheMemo() {
    QFETCH(QString, how);
    // Key shortcuts and setFocus work only in the active window, so being exposed, as init waits
    // for, is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(QtWidgetOf(form_.get())));
    WriteFile(file_, "old content\r\n");
    MemoWidget* memo = QtWidgetOf(form_->Memo1);
    QStringList entries;
    // The save's dialog and question, as Button2Click has them.
    ModalScript script({TypeFileName(file_), Press(QMessageBox::Yes)});
    script.Run([&] {
      if (how == "menu") {
        // The menu is a popup, not a modal dialog: it is answered here.
        QTimer::singleShot(0, [&] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          QAction* save = nullptr;
          for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            // The text and key are joined by a tab, so one string checks both; an entry without a
            // key ends with the tab.
            entries.append(action->text() + "\t" + action->shortcut().toString());
            if (action->text() == "&Save log...") save = action;
          }
          // Return triggers the active entry, so the entry has to be made active first.
          menu->setActiveAction(save);
          QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                memo->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(memo->viewport(), &event);
        return;
      }
      QWidget* focus = how == "memo"    ? static_cast<QWidget*>(memo)
                       : how == "field" ? static_cast<QWidget*>(QtWidgetOf(form_->Edit3))
                                        : QtWidgetOf(form_->Button4);
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    });
    QCOMPARE(script.Seen(), QStringList({SaveDialogShowing(""), kQuestion}));
    QCOMPARE(ReadFile(file_), QByteArray("Memo1\r\n"));
    if (how == "menu") {
      // After the editing entries, with its key beside it, before Help and
      // About.
      QCOMPARE(entries.mid(entries.size() - 3),
               QStringList({"&Save log...\tCtrl+S", "&Help\tF1", "&About Velmaro\t"}));
      QVERIFY(entries.contains("Select All\tCtrl+A"));
    }
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(), QString("90"));  // no key typed into it
  }

  void aFailedSaveShowsTheErrorBoxAndKeepsTheMemo() {
    const QString in_missing_folder = folder_.filePath("missing/memo.pcb");
    // The error box comes from the handler path, hence as_handler; the second step closes it.
    const QStringList seen = Save({TypeFileName(in_missing_folder), Press(QMessageBox::Ok)},
                                  /*as_handler=*/true);
    // A folder missing on the way is the system's "path not found", code 3;
    // the box names the file as the log and says what its message hides.
    QCOMPARE(
        seen.value(1),
        QString(
            R"(box "memo_save_test" stop "The log %1: its folder does not exist: Invalid filename." OK*)")
            .arg(in_missing_folder));
    QCOMPARE(ReadFile(in_missing_folder), QByteArray("(none)"));
    QCOMPARE(QtWidgetOf(form_->Memo1)->toPlainText(), QString("Memo1"));
  }

 private:
  /// Runs the memo save with `steps` answering its dialog and boxes; as the
  /// platform's handlers run it when `as_handler` is set.
  QStringList Save(std::vector<ModalScript::Step> steps, bool as_handler = false) {
    ModalScript script(std::move(steps));
    // Run answers the dialogs while the click handler is still inside them, so the script has to
    // be complete before the handler starts.
    script.Run([&] {
      if (as_handler) {
        Application::HandleEvent([&] { form_->Button2Click(form_.get()); });
      } else {
        form_->Button2Click(form_.get());
      }
    });
    return script.Seen();
  }

  // Deletes the folder and all files in it when the test object goes.
  QTemporaryDir folder_;
  QString file_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(MemoSaveTest)
#include "memo_save_test.moc"
