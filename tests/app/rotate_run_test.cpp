// "Rotate" driven through the real button, file dialogs and message boxes:
// the log in the memo, the output file, cancels and failures.

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "form/unit1.h"
#include "modal_script.h"
#include "test_files.h"

namespace {

// Tests that set no fields rely on the form starting with 90 degrees about (2000, 2000) and no
// shift. The FV point (3000, 3000) has the offset (1000, 1000) from that centre; the turn makes it
// (-1000, 1000), hence 1000 3000 in the turned board. The far end of FT, (3000, 2000), becomes
// (2000, 3000) in the same way, its near end is the centre and stays. The numbers behind the
// coordinates are copied, and the output ends with an additional empty line.
const QByteArray kBoard =
    "PCB FILE 4\r\n"
    "FV\r\n"
    "3000 3000 50 25\r\n"
    "FT\r\n"
    "2000 2000 3000 2000 10 1\r\n";
// Turned by 90 degrees about (2000, 2000); the centre point is not logged.
const QByteArray kTurnedBoard =
    "PCB FILE 4\r\n"
    "FV\r\n"
    "1000 3000 50 25\r\n"
    "FT\r\n"
    "2000 2000 2000 3000 10 1\r\n"
    "\r\n";
// The radius and angle belong to the turned point, the last two numbers are the point as read.
// (3000, 3000) lies at 45 degrees and a distance of 1000 times the root of 2, so 45 + 90 gives
// 135; (3000, 2000) lies at 0 degrees, which gives 90.
const QStringList kLog{"Rad = 1414.2135623731 angle = 135 3000 3000",
                       "Rad = 1000 angle = 90 3000 2000"};

// The executable is RotateRun.Window.Test.
const QString kDone = R"(box "Rotaterun" no icon "done" OK*)";

QString OpenDialogShowing(const QString& name) {
  return QStringLiteral("open dialog \"%1\" [PCB files (*.pcb)]").arg(name);
}
QString SaveDialogShowing(const QString& name) {
  return QStringLiteral("save dialog \"%1\" [PCB files (*.pcb)]").arg(name);
}
QString ErrorBox(const QString& message) {
  return QStringLiteral(R"(box "Rotaterun" stop "%1" OK*)").arg(message);
}

}  // namespace

// Drives a real form through its widgets. Qt Test calls init() before and cleanup() after each
// test function and each data row, so a test starts with a new form, a fresh board and no output
// file, while the temporary folder is shared. A click on Button4 has to cover the whole run,
// dialogs included, because the tests read the script's record and the files right after it.
class RotateRunTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    board_ = folder_.filePath("board.pcb");
    output_ = folder_.filePath("turned.pcb");
    WriteFile(board_, kBoard);
    // The folder outlives a single test, so an output left by the previous one could pass for the
    // result of this one.
    QFile::remove(output_);
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  void cleanup() { form_.reset(); }

  void logsEveryTurnedPointAndSaysDoneOnceTheOutputIsComplete() {
    // Filled while the "done" box is still open. Reading the file after the run could not tell
    // whether it was complete when the box appeared.
    QByteArray output_at_done;
    ModalScript script(
        {TypeFileName(board_), TypeFileName(output_),
         After([&] { output_at_done = ReadFile(output_); }, Press(QMessageBox::Ok))});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });

    // Both dialogs open with an empty name because this form has not run before.
    QCOMPARE(script.Seen(), QStringList({OpenDialogShowing(""), SaveDialogShowing(""), kDone}));
    QCOMPARE(output_at_done, kTurnedBoard);
    QCOMPARE(ReadFile(output_), kTurnedBoard);
    // "Memo1" is the line the memo starts with; the log is added below it.
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + kLog);
  }

  void runsAccumulateTheirLogUntilClear() {
    for (int run = 1; run <= 2; ++run) Rotate();
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + kLog + kLog);
    QTest::mouseClick(QtWidgetOf(form_->Button3), Qt::LeftButton);
    Rotate();
    // Clearing takes the initial "Memo1" line away too, so just the two lines of the third run
    // remain, where the second run had left five.
    QCOMPARE(MemoLines(*form_), kLog);
  }

  void logAfterALineBreakTypedAtTheEndTakesTheNextLine() {
    // This text has two lines, "typed" and an empty one. The log fills the empty one, which gives
    // three lines and no gap.
    QtWidgetOf(form_->Memo1)->setPlainText("typed\n");
    Rotate();
    QCOMPARE(MemoLines(*form_), QStringList{"typed"} + kLog);
  }

  void replacesAnExistingOutputWithoutAQuestion() {
    WriteFile(output_, "old");
    const QStringList seen = Rotate();
    // A question about overwriting would stand in the place of the "done" box here, since the
    // steps are matched by order.
    QCOMPARE(seen, QStringList({OpenDialogShowing(""), SaveDialogShowing(""), kDone}));
    QCOMPARE(ReadFile(output_), kTurnedBoard);
  }

  void aCancelEndsTheRunSilently_data() {
    QTest::addColumn<bool>("cancel_open");
    QTest::newRow("open dialog") << true;
    QTest::newRow("save dialog") << false;
  }
  void aCancelEndsTheRunSilently() {
    QFETCH(bool, cancel_open);
    // Known content in the output shows whether a cancelled run has emptied or replaced it.
    WriteFile(output_, "old");
    // The script ends with the cancel, so a dialog or box opened after it would be recorded as not
    // expected and make the comparison below fail.
    ModalScript script(cancel_open
                           ? std::vector<ModalScript::Step>{CancelDialog()}
                           : std::vector<ModalScript::Step>{TypeFileName(board_), CancelDialog()});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });

    const QStringList expected = cancel_open
                                     ? QStringList{OpenDialogShowing("")}
                                     : QStringList{OpenDialogShowing(""), SaveDialogShowing("")};
    QCOMPARE(script.Seen(), expected);
    QCOMPARE(ReadFile(output_), QByteArray("old"));
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"});
  }

  void aFailureShowsTheErrorBoxAndKeepsWhatWasDone_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("board");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("log");
    // clang-format off
    // A file's failure names its role and the file: %1 stands for its full name.
    QTest::newRow("input missing") << "missing.pcb" << "turned.pcb" << kBoard
        << "The board to turn %1: File not found." << QStringList{};
    // The run has to refuse before it writes, as the output is the board itself; the test compares
    // the board's bytes afterwards.
    QTest::newRow("input chosen as output") << "board.pcb" << "board.pcb" << kBoard
        << "The output %1: it is the board being read: I/O error 32." << QStringList{};
    // 1e400 is beyond the range of a double, which ends near 1.8e308. The first point has been
    // turned by then, so its log line stays while the output keeps its old content.
    QTest::newRow("overflow at the second point") << "board.pcb" << "turned.pcb"
        << QByteArray("FV\r\n3000 3000\r\nFV\r\n1e400 0\r\n")
        << "Floating point overflow." << kLog.mid(0, 1);
    // clang-format on
  }
  void aFailureShowsTheErrorBoxAndKeepsWhatWasDone() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QByteArray, board);
    QFETCH(QString, message);
    QFETCH(QStringList, log);
    WriteFile(board_, board);
    // With one file in both roles, writing "old" would destroy the board the run is to read.
    if (output != input) WriteFile(folder_.filePath(output), "old");

    const QStringList seen = Rotate(folder_.filePath(input), folder_.filePath(output));

    // The file a message names follows from its first words: the output for "The output",
    // otherwise the input.
    const QString file = folder_.filePath(message.startsWith("The output") ? output : input);
    // The overflow message has no %1, and arg() on it would print a Qt warning about a missing
    // argument.
    QCOMPARE(seen, QStringList({OpenDialogShowing(""), SaveDialogShowing(""),
                                ErrorBox(message.contains("%1") ? message.arg(file) : message)}));
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + log);
    QCOMPARE(ReadFile(board_), board);
    if (output != input) QCOMPARE(ReadFile(folder_.filePath(output)), QByteArray("old"));
  }

  void theLogOfARunReachesTheMemoAsOneChange_data() {
    QTest::addColumn<QByteArray>("board");
    QTest::addColumn<QStringList>("log");
    // clang-format off
    QTest::newRow("complete run") << kBoard << kLog;
    QTest::newRow("run failing at its second point")
        << QByteArray("FV\r\n3000 3000\r\nFV\r\n1e400 0\r\n") << kLog.mid(0, 1);
    // clang-format on
  }
  void theLogOfARunReachesTheMemoAsOneChange() {
    QFETCH(QByteArray, board);
    QFETCH(QStringList, log);
    WriteFile(board_, board);
    // Created after the form is set up, so it counts just the changes made by the run. Two log
    // lines added one by one would give 2.
    QSignalSpy changes(QtWidgetOf(form_->Memo1), &MemoWidget::Changed);
    Rotate();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + log);
    // The newest line is where the memo's cursor stands.
    QCOMPARE(QtWidgetOf(form_->Memo1)->Line(QtWidgetOf(form_->Memo1)->Caret().line), log.last());
  }

  void theDialogsAndBoxesStandWhereTheyShould() {
    // File dialogs: centred across the window's screen, a third of the
    // remaining height above them; message boxes: centred on it.
    QStringList misplaced;
    // `share_above` is the part of the free height that goes above the frame. On a screen 1080
    // high, a dialog 480 high leaves 600: a share of 1/3 puts its top at 200, a share of 1/2 at
    // 300.
    const auto check = [&](double share_above) {
      return [&misplaced, share_above](QWidget* modal) {
        const QRect screen = modal->screen()->geometry();
        // The frame includes the title bar and borders, which geometry() would leave out.
        const QRect frame = modal->frameGeometry();
        const QPoint expected(
            screen.left() + (screen.width() - frame.width()) / 2,
            screen.top() + static_cast<int>((screen.height() - frame.height()) * share_above));
        // Collected for a comparison after the run, since a failing QCOMPARE in here would return
        // from this lambda and not from the test.
        if (frame.topLeft() != expected) misplaced.append(Describe(modal));
      };
    };
    ModalScript script({Then(check(1.0 / 3), TypeFileName(board_)),
                        Then(check(1.0 / 3), TypeFileName(output_)),
                        Then(check(1.0 / 2), Press(QMessageBox::Ok))});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    // Without this, a dialog that did not open would go unnoticed, as nothing would be reported as
    // misplaced.
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(misplaced, QStringList());
  }

  void theWindowTakesNoInputWhileADialogOrBoxIsOpen() {
    // A click on "Clear" as the window system delivers it, so that a window
    // blocked by a modal dialog does not get it.
    const auto click_clear = [this] {
      // The button's centre is taken as a point in the window, which holds while Button3 sits
      // directly on the form.
      QTest::mouseClick(QtWidgetOf(form_.get())->windowHandle(), Qt::LeftButton, {},
                        QtWidgetOf(form_->Button3)->geometry().center());
    };
    const auto click_clear_step = [click_clear](QWidget*) { click_clear(); };
    ModalScript script({Then(click_clear_step, TypeFileName(board_)),
                        Then(click_clear_step, TypeFileName(output_)),
                        Then(click_clear_step, Press(QMessageBox::Ok))});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(script.Seen().last(), kDone);
    // A click let through during a file dialog would have removed "Memo1", one during the "done"
    // box the log as well.
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + kLog);
    // Shows that the click does hit the button, without which the check above would pass for the
    // wrong reason.
    click_clear();  // with no dialog open, the same click clears
    QCOMPARE(MemoLines(*form_), QStringList());
  }

  void wholeBoardTurnsPadsWithTheBoardWhenChecked_data() {
    QTest::addColumn<bool>("whole_board");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("box");
    // clang-format off
    QTest::newRow("unchecked") << false << "90"
        << QByteArray("FP\r\n2000 3000 62 70 2 30 1 13\r\n\r\n") << kDone;
    // The centre moves from (3000, 2000) to (2000, 3000) in both modes. Turning the pad itself by
    // a quarter swaps its sizes, 62 x 70 becoming 70 x 62.
    QTest::newRow("checked") << true << "90"
        << QByteArray("FP\r\n2000 3000 70 62 2 30 1 13\r\n\r\n") << kDone;
    // A refused run must leave the output alone, so the expected content is the "old" written
    // before it.
    QTest::newRow("checked, no quarter turn") << true << "45" << QByteArray("old")
        << ErrorBox("Line 2: the FP pad of 62 x 70, shape 2 cannot turn by 45 degrees; the whole "
                    "board turns only by multiples of 90 degrees (up to a million turns), the "
                    "default mode turns positions at any angle.");
    // clang-format on
  }
  void wholeBoardTurnsPadsWithTheBoardWhenChecked() {
    QFETCH(bool, whole_board);
    QFETCH(QString, angle);
    QFETCH(QByteArray, output);
    QFETCH(QString, box);
    WriteFile(board_, "FP\r\n3000 2000 62 70 2 30 1 13\r\n");
    WriteFile(output_, "old");
    QtWidgetOf(form_->Edit3)->setText(angle);
    if (whole_board) QTest::mouseClick(QtWidgetOf(form_->WholeBoardCheckBox), Qt::LeftButton);
    // Checks the starting state in the unchecked row and the effect of the click in the other.
    QCOMPARE(QtWidgetOf(form_->WholeBoardCheckBox)->isChecked(), whole_board);
    QCOMPARE(Rotate().last(), box);
    QCOMPARE(ReadFile(output_), output);
  }

  void warnsAfterARunOnALineOfTextAndStillSaysDoneAlone_data() {
    QTest::addColumn<QByteArray>("board");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("a board") << kBoard << "90" << QStringList();
    QTest::newRow("no board") << QByteArray("Dear user,\r\n") << "90"
                              << QStringList{
                                     "Warning: board.pcb: no \"PCB FILE\" header and no "
                                     "record found; is it an Autotrax ASCII board?"};
    // Half a turn about (2000, 2000) takes the offset (0, 3000) to (0, -3000), so the point lands
    // at (2000, -1000), below the lower limit of 0.
    QTest::newRow("points outside")
        << QByteArray("PCB FILE 4\r\nFV\r\n2000 5000 50 25\r\n") << "180"
        << QStringList{
               "Warning: 1 point (of 1) outside 0 to 32000 mil; the output's points "
               "span x 2000 to 2000, y -1000 to -1000"};
    QTest::newRow("points inside")
        << QByteArray("PCB FILE 4\r\nFV\r\n2000 3000 50 25\r\n") << "90" << QStringList();
    QTest::newRow("lines that look like records")
        << QByteArray("PCB FILE 4\r\nCP 1 x\r\nCP 3000 2000 60 60 1 0 1 13\r\nFT 1\r\n") << "90"
        << QStringList{
               "Warning: board.pcb: 2 lines begin with a record keyword but could not be "
               "read as records (the first at line 2); they were copied unchanged"};
  }
  void warnsAfterARunOnALineOfTextAndStillSaysDoneAlone() {
    QFETCH(QByteArray, board);
    QFETCH(QString, angle);
    QFETCH(QStringList, warnings);
    WriteFile(board_, board);
    QtWidgetOf(form_->Edit3)->setText(angle);
    // A warning must not add a box of its own: the record is the same three entries with or
    // without one.
    QCOMPARE(Rotate(), QStringList({OpenDialogShowing(""), SaveDialogShowing(""), kDone}));
    QCOMPARE(QtWidgetOf(form_->WarningsLabel)->text(), warnings.join('\n'));
    // bottom() is the label's last row counted from 0, so it has to be less than the height for
    // the label to end inside the window.
    QVERIFY(QtWidgetOf(form_->WarningsLabel)->geometry().bottom() <
            QtWidgetOf(form_.get())->height());
    // A failed run warns of nothing.
    WriteFile(board_, "FV\r\n1e400 0\r\n");
    // Runs on the same form, so warnings of the run before would still be in the label if a
    // failure did not clear them.
    Rotate();
    QCOMPARE(QtWidgetOf(form_->WarningsLabel)->text(), QString());
  }

  void rotateWorksAgainAfterAFailure() {
    Rotate(folder_.filePath("missing.pcb"), output_);
    const QStringList seen = Rotate();
    // Just the last entry is compared, as the dialogs can now open with the names of the failed
    // run.
    QCOMPARE(seen.last(), kDone);
    QCOMPARE(ReadFile(output_), kTurnedBoard);
  }

  void theDialogsOfferTheNamesConfirmedLastTime() {
    Rotate();
    // The file dialogs are confirmed without typing, so the run works with the names they offer.
    // The script records a dialog before its step, which is how those names get into Seen().
    ModalScript script({Confirm(), Confirm(), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(script.Seen(),
             QStringList({OpenDialogShowing(board_), SaveDialogShowing(output_), kDone}));
  }

  void theOpenDialogTakesATypedNameAsTyped() {
    const QString plain = folder_.filePath("plain");  // no extension added
    WriteFile(plain, kBoard);
    const QStringList seen = Rotate(plain, output_);
    // With an extension added, the run would look for plain.pcb, which does not exist, and end in
    // an error box.
    QCOMPARE(seen.last(), kDone);
    QCOMPARE(ReadFile(output_), kTurnedBoard);
  }

  void theLogUsesTheDecimalSeparatorOfTheLocale() {
    QtWidgetOf(form_.get())
        ->setLocale(QLocale(QLocale::German));  // announces a locale change to the form
    Rotate();
    // Index 1 is the first log line, after "Memo1". value() gives an empty string when the line is
    // missing, so the test fails without stopping the program.
    QCOMPARE(MemoLines(*form_).value(1), QString("Rad = 1414,2135623731 angle = 135 3000 3000"));
  }

  void adjustPointReadsTheFieldsAsTheyStandAtEveryCall() {
    // The texts of Edit1 to Edit5 before each call, and the point it gives.
    const QList<QStringList> fields{{"0", "0", "90", "2000", "2000"},
                                    {"0", "0", "180", "2000", "2000"},
                                    {"5", "-7", "180", "2000", "2000"},
                                    {"0", "0", "90", "3000", "3000"}};
    // Edit1 and Edit2 shift the result, Edit3 is the angle, Edit4 and Edit5 are the centre. Half a
    // turn takes (3000, 3000) to (1000, 1000), and the shift by 5 and -7 makes that (1005, 993).
    // In the last row the point is the centre itself and stays.
    const QStringList expected{"1000 3000", "1000 1000", "1005 993", "3000 3000"};
    for (int i = 0; i < fields.size(); ++i) {
      const std::array edits{QtWidgetOf(form_->Edit1), QtWidgetOf(form_->Edit2),
                             QtWidgetOf(form_->Edit3), QtWidgetOf(form_->Edit4),
                             QtWidgetOf(form_->Edit5)};
      for (std::size_t f = 0; f < edits.size(); ++f) edits[f]->setText(fields[i][f]);
      // Set anew for each row because AdjustPoint writes its result back into these strings.
      std::string x = "3000";
      std::string y = "3000";
      form_->AdjustPoint(form_.get(), x, y);
      QCOMPARE(QString::fromStdString(x + " " + y), expected[i]);
    }
    // Three turned points logged; the point on the centre only shifted.
    QCOMPARE(MemoLines(*form_).size(), 4);
  }

  void parseLineReadsOneLineIntoTheTokens() {
    WriteFile(board_, "CP\r\n1 2  3\r\n");
    velmaro::InputTextFile file(velmaro::SystemFileSystem(), board_.toStdString());
    velmaro::Tokens tokens;
    velmaro::TokenCount count = 0;
    // The two spaces in "1 2  3" enclose an empty token, so that line counts 4. The third call
    // finds the end of the file, which gives the count -1 and an empty first token.
    const std::vector<std::pair<velmaro::TokenCount, std::vector<std::string>>> lines{
        {1, {"CP"}}, {4, {"1", "2", "", "3"}}, {-1, {""}}};
    for (const auto& [expected_count, expected_tokens] : lines) {
      form_->ParseLine(form_.get(), file, count, tokens);
      QCOMPARE(count, expected_count);
      // Compares the expected tokens from the front; what stands behind them in `tokens` is not
      // checked.
      QCOMPARE(std::vector(tokens.begin(), tokens.begin() + expected_tokens.size()),
               expected_tokens);
    }
  }

 private:
  /// A whole rotate run of `input` into `output`, answering "done" or the
  /// error box; gives what the dialogs and boxes showed.
  QStringList Rotate(const QString& input, const QString& output) {
    // The steps go by order and not by kind, so this fits a run that opens both file dialogs and
    // then one box. A run that stops earlier needs a script of its own.
    ModalScript script({TypeFileName(input), TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    return script.Seen();
  }
  QStringList Rotate() { return Rotate(board_, output_); }

  QTemporaryDir folder_;
  QString board_;
  QString output_;
  std::unique_ptr<TForm1> form_;
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here for
// its test slots to be found and linked.
QTEST_MAIN(RotateRunTest)
#include "rotate_run_test.moc"
