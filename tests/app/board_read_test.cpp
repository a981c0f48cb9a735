// What the window shows of a board before it writes one: how each field's
// text is read, the preview of a board that has been read, a dropped board,
// "Board centre", the view growing with the window and its legend, and the
// dialogs' folders kept across sessions.

#include <QFileDialog>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "board/board_drawing.h"
#include "form/unit1.h"
#include "modal_script.h"
#include "picture/layer_colours.h"
#include "qt_widgets/view_legend.h"
#include "run/board_box.h"
#include "run/rotate_run.h"
#include "test_files.h"

namespace {

// A top copper track and a fill; turned by 90 degrees about (2500, 1800) the
// track lies on x = 2300.
const QByteArray kBoard =
    "PCB FILE 4\r\n"
    "FT\r\n"
    "2000 2000 3000 2000 100 1\r\n"
    "FF\r\n"
    "1000 500 1200 900 1\r\n";

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// Drops `data` on the window as a drag from elsewhere does; whether the
/// window took it.
bool Drop(QWidget* window, const std::unique_ptr<QMimeData>& owned) {
  QMimeData* data = owned.get();
  const QPoint at(20, 20);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

std::unique_ptr<QMimeData> Files(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

/// What a file dialog showed when it opened; it is then cancelled.
struct DialogSeen {
  QString folder;
  QString file_name_label;
};

ModalScript::Step LookAndCancel(DialogSeen& seen) {
  return [&seen](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    seen.folder = dialog->directory().absolutePath();
    seen.file_name_label = dialog->labelText(QFileDialog::FileName);
    CancelDialog()(modal);
  };
}

}  // namespace

class BoardReadTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    board_ = folder_.filePath("board.pcb");
    WriteFile(board_, kBoard);
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  void cleanup() { form_.reset(); }

  // -- how each field's text is read -------------------------------------

  void showsHowATextIsReadBesideItsField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("as it says")         << 3 << "12.5"       << "";
    QTest::newRow("trailing text")      << 3 << "12.5x"      << "read as 125";
    QTest::newRow("decimal comma")      << 3 << "12,5"       << "read as 12";
    QTest::newRow("unit")               << 1 << "10mm"       << "read as 10";
    QTest::newRow("junk")               << 2 << "abc"        << "read as 0";
    QTest::newRow("fraction")           << 4 << "2000.7"     << "read as 2000";
    QTest::newRow("empty")              << 5 << ""           << "read as 0";
    QTest::newRow("wrapping")           << 4 << "2147483648" << "read as -2147483648";
    QTest::newRow("overflowing angle")  << 3 << "1e400"      << "too large (Floating point overflow)";
    QTest::newRow("hexadecimal")        << 5 << "0x7D0"      << "read as 2000";
    // clang-format on
  }
  void showsHowATextIsReadBesideItsField() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const std::array<QLineEdit*, 5> fields{QtWidgetOf(form_->Edit1), QtWidgetOf(form_->Edit2),
                                           QtWidgetOf(form_->Edit3), QtWidgetOf(form_->Edit4),
                                           QtWidgetOf(form_->Edit5)};
    const std::array<QLabel*, 5> labels{QtWidgetOf(form_->Label1), QtWidgetOf(form_->Label2),
                                        QtWidgetOf(form_->Label3), QtWidgetOf(form_->Label4),
                                        QtWidgetOf(form_->Label5)};
    // The initial texts read as they say.
    for (const TLabel* reading : form_->ReadingLabels)
      QCOMPARE(QtWidgetOf(reading)->text(), QString());
    QLineEdit* edit = fields[field - 1];
    QLabel* reading = QtWidgetOf(form_->ReadingLabels[field - 1]);
    // Typed as the user types, key by key.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(reading->text(), shown);
    // Beneath the field's own label, within the room left of the memo, and
    // wide enough for what it says.
    const QRect label = labels[field - 1]->geometry();
    QCOMPARE(reading->x(), label.x());
    QVERIFY(reading->y() >= label.bottom() - 1 && reading->y() < edit->geometry().bottom() + 12);
    QVERIFY(reading->geometry().right() < QtWidgetOf(form_->Memo1)->x());
    QVERIFY(reading->fontMetrics().horizontalAdvance(shown) <= reading->width() ||
            reading->toolTip() == shown);
    // The other fields show nothing, and the field's text turns as before.
    for (const TLabel* other : form_->ReadingLabels) {
      if (QtWidgetOf(other) != reading) QCOMPARE(QtWidgetOf(other)->text(), QString());
    }
    edit->setText(field == 3 ? "90" : field >= 4 ? "2000" : "0");
    QCOMPARE(reading->text(), QString());
  }

  // -- dropping a board --------------------------------------------------

  void aDroppedBoardIsTheNextInputAndOnlyTheOutputIsAskedFor() {
    QVERIFY(!QtWidgetOf(form_->BoardCentreButton)->isEnabled());
    QVERIFY(Drop(QtWidgetOf(form_.get()), Files({board_})));
    QCOMPARE(FromPath(form_->BoardRead()), board_);
    QVERIFY(QtWidgetOf(form_->BoardCentreButton)->isEnabled());

    const QString output = folder_.filePath("turned.pcb");
    ModalScript script({TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(script.Seen().size(), 2);
    QVERIFY(script.Seen()[0].startsWith("save dialog"));
    QVERIFY(script.Seen()[1].contains("\"done\""));
    QCOMPARE(ReadFile(output), LibraryTurn(board_));

    // Only the next "Rotate": the one after asks for the input again.
    ModalScript again({CancelDialog()});
    again.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(again.Seen().value(0).startsWith("open dialog"));
  }

  void aBoardDroppedOnAFieldIsDroppedOnTheWindow() {
    const QPoint at = QtWidgetOf(form_->Edit3)->geometry().center();
    const std::unique_ptr<QMimeData> data = Files({board_});
    data->setText(board_);  // as file managers offer it too
    // Qt hands a drag to the widget under the pointer, then to its owners.
    QWidget* target = QtWidgetOf(form_.get())->childAt(at);
    QCOMPARE(target, QtWidgetOf(form_->Edit3));
    while (target != nullptr && !target->acceptDrops()) target = target->parentWidget();
    QCOMPARE(target, QtWidgetOf(form_.get()));
    QVERIFY(Drop(QtWidgetOf(form_.get()), data));
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(), QString("90"));
    QCOMPARE(FromPath(form_->BoardRead()), board_);
  }

  void dropsOfAnythingButOneFileAreIgnored_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("two files") << 0;
    QTest::newRow("a folder") << 1;
    QTest::newRow("text") << 2;
    QTest::newRow("a remote file") << 3;
  }
  void dropsOfAnythingButOneFileAreIgnored() {
    QFETCH(int, kind);
    std::unique_ptr<QMimeData> data;
    if (kind == 0) data = Files({board_, board_});
    if (kind == 1) data = Files({folder_.path()});
    if (kind == 2) {
      data = std::make_unique<QMimeData>();
      data->setText(board_);
    }
    if (kind == 3) {
      data = std::make_unique<QMimeData>();
      data->setUrls({QUrl("https://example.org/board.pcb")});
    }
    QVERIFY(!Drop(QtWidgetOf(form_.get()), data));
    QVERIFY(form_->BoardRead().empty());
    QVERIFY(!QtWidgetOf(form_->BoardCentreButton)->isEnabled());
    ModalScript script({CancelDialog()});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(script.Seen().value(0).startsWith("open dialog"));
  }

  // -- the board read, named ---------------------------------------------

  void theBoardReadIsNamedInTheTitleAndCountedOnItsLine_data() {
    QTest::addColumn<QByteArray>("board");
    QTest::addColumn<bool>("whole_board");
    QTest::addColumn<QString>("points");
    // clang-format off
    QTest::newRow("positions")   << kBoard << false << "2 record points";
    QTest::newRow("whole board") << kBoard << true  << "4 record points";
    QTest::newRow("one via")     << QByteArray("FV\r\n3000 3000 50 25\r\n") << false << "1 record point";
    // clang-format on
  }
  void theBoardReadIsNamedInTheTitleAndCountedOnItsLine() {
    QFETCH(QByteArray, board);
    QFETCH(bool, whole_board);
    QFETCH(QString, points);
    WriteFile(board_, board);
    QtWidgetOf(form_->WholeBoardCheckBox)->setChecked(whole_board);
    QLabel* line = QtWidgetOf(form_->BoardReadLabel);
    QCOMPARE(line->text(), QString());

    // A run names its input and tells the points it turned.
    const QString other = folder_.filePath("other.pcb");
    WriteFile(other, board);
    ModalScript script({TypeFileName(other), TypeFileName(folder_.filePath("turned.pcb")),
                        Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(QtWidgetOf(form_.get())->windowTitle(),
             QString("other.pcb - Protel Autotrax Velmaro"));
    QCOMPARE(line->text(), QString("Board: %1, %2").arg(other, points));

    // A dropped board is counted beside the window, without the view.
    QVERIFY(Drop(QtWidgetOf(form_.get()), Files({board_})));
    QCOMPARE(QtWidgetOf(form_.get())->windowTitle(),
             QString("board.pcb - Protel Autotrax Velmaro"));
    QTRY_COMPARE(line->text(), QString("Board: %1, %2").arg(board_, points));
    QVERIFY(!QtWidgetOf(form_->RunBoardView)->isVisible());
    // Above the memo and "Rotate".
    QVERIFY(line->geometry().bottom() < QtWidgetOf(form_->Memo1)->y());
    QVERIFY(line->geometry().bottom() < QtWidgetOf(form_->Button4)->y());
  }

  void aBoardThatCannotBeReadIsSaidAndNotTaken_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");  // %1: the full name
    // clang-format off
    QTest::newRow("missing") << "missing.pcb" << "The board to turn %1: File not found.";
    QTest::newRow("a folder") << "folder.pcb" << "The board to turn %1: ";
    // clang-format on
  }
  void aBoardThatCannotBeReadIsSaidAndNotTaken() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    const QString file = folder_.filePath(name);
    if (name == "folder.pcb") QVERIFY(QDir(folder_.path()).mkdir(name));
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    form_->TakeInput(Path(board_));
    QTRY_VERIFY(QtWidgetOf(form_->BoardReadLabel)->text().endsWith("record points"));

    form_->TakeInput(Path(file));  // as from the command line
    QTRY_VERIFY(QtWidgetOf(form_->BoardReadLabel)->text().startsWith(said.arg(file)));
    const QString text = QtWidgetOf(form_->BoardReadLabel)->text();
    QVERIFY(form_->BoardRead().empty());
    QVERIFY(!QtWidgetOf(form_->BoardCentreButton)->isEnabled());
    QCOMPARE(QtWidgetOf(form_.get())->windowTitle(), QString("Protel Autotrax Velmaro"));
    // The view says it too.
    QVERIFY(QtWidgetOf(form_->RunBoardView)->ShowsPreview());
    QCOMPARE(Grab(QtWidgetOf(form_->RunBoardView)), ExpectedNoOutput(nullptr, text));

    // Not taken: "Rotate" asks for the input.
    ModalScript rotate({CancelDialog()});
    rotate.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(rotate.Seen().value(0).startsWith("open dialog"));
    if (name != "missing.pcb") return;
    // In the words of the error box of a run of it.
    ModalScript run(
        {TypeFileName(file), TypeFileName(folder_.filePath("turned.pcb")), Press(QMessageBox::Ok)});
    run.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(run.Seen().value(2), QString(R"(box "board_read_test" stop "%1" OK*)").arg(text));
  }

  void aFailedRunKeepsTheDroppedBoard() {
    QVERIFY(Drop(QtWidgetOf(form_.get()), Files({board_})));
    const QString nowhere = folder_.filePath("missing/turned.pcb");
    ModalScript failed({TypeFileName(nowhere), Press(QMessageBox::Ok)});
    failed.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(failed.Seen().value(1).contains("stop"));
    QCOMPARE(FromPath(form_->BoardRead()), board_);
    QTRY_VERIFY(QtWidgetOf(form_->BoardReadLabel)->text().endsWith("2 record points"));
    // Still the input: only the output is asked for.
    const QString output = folder_.filePath("turned.pcb");
    ModalScript again({TypeFileName(output), Press(QMessageBox::Ok)});
    again.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(again.Seen().value(0).startsWith("save dialog"));
    QCOMPARE(ReadFile(output), LibraryTurn(board_));
  }

  // -- the board's own centre ---------------------------------------------

  void boardCentreFillsTheCentreFieldsWithTheMiddleOfTheBoardsBox() {
    // After a run: the run's input.
    const QString output = folder_.filePath("turned.pcb");
    ModalScript script({TypeFileName(board_), TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(FromPath(form_->BoardRead()), board_);
    for (const bool whole_board : {false, true}) {
      QtWidgetOf(form_->WholeBoardCheckBox)->setChecked(whole_board);
      QTest::mouseClick(QtWidgetOf(form_->BoardCentreButton), Qt::LeftButton);
      // Positions: the track's ends; whole board: the fill's corners too.
      QCOMPARE(QtWidgetOf(form_->Edit4)->text(), whole_board ? QString("2000") : QString("2500"));
      QCOMPARE(QtWidgetOf(form_->Edit5)->text(), whole_board ? QString("1250") : QString("2000"));
      QCOMPARE(QtWidgetOf(form_->ReadingLabels[3])->text(), QString());
      const velmaro::Coordinates middle = velmaro::BoxCentre(*velmaro::ReadBoardBox(
          velmaro::SystemFileSystem(), Path(board_),
          whole_board ? velmaro::TurnMode::kWholeBoard : velmaro::TurnMode::kPositions));
      QCOMPARE(QtWidgetOf(form_->Edit4)->text().toLongLong(), middle.x);
      QCOMPARE(QtWidgetOf(form_->Edit5)->text().toLongLong(), middle.y);
    }
  }

  // -- the preview -------------------------------------------------------

  void aFieldEditPreviewsTheBoardReadAndWritesNothing() {
    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    ShownPreviews shown(*form_->BoardPreview);
    QVERIFY(Drop(QtWidgetOf(form_.get()), Files({board_})));  // read for the preview at once
    QVERIFY(shown.wait(5000));
    QVERIFY(QtWidgetOf(form_->RunBoardView)->ShowsPreview());

    QtWidgetOf(form_->Edit4)->setText("2500");
    QtWidgetOf(form_->Edit5)->setText("1800");
    QVERIFY(shown.wait(5000));
    QCOMPARE(Grab(QtWidgetOf(form_->RunBoardView)), ExpectedPreview(board_));
    // Nothing was written beside the board.
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files), files);

    // "Rotate" writes and shows the run, no longer a preview.
    const QString output = folder_.filePath("turned.pcb");
    ModalScript script({TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QVERIFY(!QtWidgetOf(form_->RunBoardView)->ShowsPreview());
    QCOMPARE(ReadFile(output), LibraryTurn(board_));
  }

  void showBoardPreviewsTheBoardReadAtOnce() {
    QtWidgetOf(form_->Edit4)->setText("2500");
    QtWidgetOf(form_->Edit5)->setText("1800");
    QVERIFY(Drop(QtWidgetOf(form_.get()), Files({board_})));
    ShownPreviews shown(*form_->BoardPreview);
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);  // no field edited
    QVERIFY(shown.wait(5000));
    QVERIFY(QtWidgetOf(form_->RunBoardView)->ShowsPreview());
    QCOMPARE(Grab(QtWidgetOf(form_->RunBoardView)), ExpectedPreview(board_));
  }

  void aPreviewWithoutOutputSaysWhyAsTheErrorBoxWould() {
    // A whole board turns its pads only by quarter turns.
    WriteFile(board_, "PCB FILE 4\r\nFP\r\n2000 2000 62 70 2 0 1\r\nJ1\r\n");
    QtWidgetOf(form_->WholeBoardCheckBox)->setChecked(true);
    QtWidgetOf(form_->Edit3)->setText("30");
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    ShownPreviews shown(*form_->BoardPreview);
    form_->TakeInput(Path(board_));
    QVERIFY(shown.wait(5000));
    // What the run of the same board and texts shows in its error box.
    ModalScript run({TypeFileName(folder_.filePath("turned.pcb")), Press(QMessageBox::Ok)});
    run.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    const QString box = run.Seen().value(1);
    QVERIFY(box.contains("stop"));
    const QString why = box.section('"', 3, 3);
    QVERIFY(why.contains("30"));
    // Shown again as a preview: the run's own picture replaced it.
    QtWidgetOf(form_->Edit3)->setText("30.0");
    QVERIFY(shown.wait(5000));
    const velmaro::BoardDrawing input =
        velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), Path(board_));
    QCOMPARE(Grab(QtWidgetOf(form_->RunBoardView)), ExpectedNoOutput(&input, why));
    QVERIFY(Grab(QtWidgetOf(form_->RunBoardView)) != ExpectedNoOutput(&input, ""));
  }

  void theNextEditCancelsThePreviewGoingOn() {
    // A board big enough that a preview is still going when the next key
    // comes.
    QByteArray big = "PCB FILE 4\r\n";
    for (int i = 0; i < 40000; ++i) {
      big += "FT\r\n" + QByteArray::number(1000 + i % 3000) + " 2000 3000 " +
             QByteArray::number(500 + i % 2000) + " 10 1\r\n";
    }
    const QString big_board = folder_.filePath("big.pcb");
    WriteFile(big_board, big);
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    form_->TakeInput(Path(big_board));
    ShownPreviews shown(*form_->BoardPreview);
    // Three keys without the event loop in between: the first two previews
    // are cancelled before they could show.
    QtWidgetOf(form_->Edit3)->selectAll();
    QTest::keyClicks(QtWidgetOf(form_->Edit3), "45");
    QTest::keyClick(QtWidgetOf(form_->Edit3), Qt::Key_Backspace);
    QVERIFY(shown.wait(10000));
    QTest::qWait(300);  // nothing late comes after it
    QCOMPARE(shown.count(), 1);
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(), QString("4"));
    QCOMPARE(Grab(QtWidgetOf(form_->RunBoardView)), ExpectedPreview(big_board));
  }

  void noPreviewWithoutShowBoardOrWithoutABoardRead() {
    ShownPreviews shown(*form_->BoardPreview);
    QtWidgetOf(form_->Edit3)->setText("45");  // no board read yet
    form_->TakeInput(Path(board_));           // "Show board" unchecked
    QtWidgetOf(form_->Edit3)->setText("30");
    QTest::qWait(300);
    QCOMPARE(shown.count(), 0);
  }

  // -- the view ----------------------------------------------------------

  void theViewGrowsAndShrinksWithTheWindowAndHasALegend() {
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    BoardView* view = QtWidgetOf(form_->RunBoardView);
    const QSize stored = view->size();
    QCOMPARE(stored, QSize(448, 448));
    const QSize window = QtWidgetOf(form_.get())->size();
    QtWidgetOf(form_.get())->resize(window + QSize(200, 120));
    QTRY_COMPARE(view->size(), stored + QSize(200, 120));
    QVERIFY(QtWidgetOf(form_.get())->rect().contains(view->geometry()));
    // No lower than the stored layout: the view gives up only width.
    QtWidgetOf(form_.get())->resize(window - QSize(100, 50));
    QTRY_COMPARE(view->size(), stored - QSize(100, 0));
    QtWidgetOf(form_.get())->resize(window);
    QTRY_COMPARE(view->size(), stored);

    // With a picture, the legend stands in its lower right corner: the
    // input's grey sample among its pixels.
    QtWidgetOf(form_.get())->resize(window + QSize(200, 120));
    form_->TakeInput(Path(board_));
    ShownPreviews shown(*form_->BoardPreview);
    QVERIFY(shown.wait(5000));
    const QImage picture = Grab(view);
    QCOMPARE(picture.size(), view->size());
    const QRect legend = LegendPlace(view->size(), view->fontMetrics());
    QVERIFY(view->rect().contains(legend));
    QVERIFY(legend.left() > view->width() / 2 && legend.top() > view->height() / 2);
    const QColor grey = QColor::fromRgbF(velmaro::kFaintBoard.red, velmaro::kFaintBoard.green,
                                         velmaro::kFaintBoard.blue);
    bool grey_sample = false;
    for (int x = legend.left(); x < legend.left() + 30; ++x) {
      const QColor seen =
          picture.pixelColor(x, legend.top() + 6 + view->fontMetrics().height() / 2);
      grey_sample = grey_sample || (std::abs(seen.red() - grey.red()) <= 2 &&
                                    std::abs(seen.blue() - grey.blue()) <= 2);
    }
    QVERIFY(grey_sample);
  }

  // -- the dialogs -------------------------------------------------------

  void theDialogsStartInTheFolderLastUsedAlsoInTheNextSession() {
    QTemporaryDir other;
    const QString input = other.filePath("in.pcb");
    WriteFile(input, kBoard);
    const QString output = other.filePath("out.pcb");
    ModalScript script({TypeFileName(input), TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });

    // A new session: a new window with no file names of its own.
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    DialogSeen open;
    ModalScript look({LookAndCancel(open)});
    look.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(open.folder, QDir(other.path()).absolutePath());
    QCOMPARE(open.file_name_label, QString("Board to turn:"));

    form_->TakeInput(Path(input));  // on to the save dialog
    DialogSeen save;
    ModalScript look_save({LookAndCancel(save)});
    look_save.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    QCOMPARE(save.folder, QDir(other.path()).absolutePath());
    QCOMPARE(save.file_name_label, QString("Turned board:"));
  }

 private:
  /// The board turned by the fields as they stand, through the library.
  QByteArray LibraryTurn(const QString& input) {
    QTemporaryDir elsewhere;
    velmaro::ParameterTexts texts;
    texts.x_offset = Latin1FromUtf8(form_->Edit1->Text());
    texts.y_offset = Latin1FromUtf8(form_->Edit2->Text());
    texts.angle = Latin1FromUtf8(form_->Edit3->Text());
    texts.center_x = Latin1FromUtf8(form_->Edit4->Text());
    texts.center_y = Latin1FromUtf8(form_->Edit5->Text());
    struct : velmaro::LogSink {
      void Append(std::string_view) override {}
    } log;
    const QString output = elsewhere.filePath("library.pcb");
    velmaro::RotateRun(velmaro::SystemFileSystem(), Path(input), Path(output), {texts, log, '.'},
                       velmaro::RunSettings(QtWidgetOf(form_->WholeBoardCheckBox)->isChecked()
                                                ? velmaro::TurnMode::kWholeBoard
                                                : velmaro::TurnMode::kPositions));
    return ReadFile(output);
  }

  /// The view of the same size showing the input and its library turn,
  /// marked as a preview.
  QImage ExpectedPreview(const QString& input) {
    QTemporaryDir elsewhere;
    const QString output = elsewhere.filePath("library.pcb");
    WriteFile(output, LibraryTurn(input));
    BoardView expected(nullptr);
    expected.setFont(QtWidgetOf(form_->RunBoardView)->font());
    expected.resize(QtWidgetOf(form_->RunBoardView)->size());
    expected.ShowPreview({velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), Path(input)),
                          velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), Path(output)),
                          static_cast<double>(QtWidgetOf(form_->Edit4)->text().toInt()),
                          static_cast<double>(QtWidgetOf(form_->Edit5)->text().toInt())},
                         QImage());
    return Grab(&expected);
  }

  /// The view of the same size showing `input` (none: nothing) without an
  /// output, and `why`, marked as a preview.
  QImage ExpectedNoOutput(const velmaro::BoardDrawing* input, const QString& why) {
    BoardView expected(nullptr);
    expected.setFont(QtWidgetOf(form_->RunBoardView)->font());
    expected.resize(QtWidgetOf(form_->RunBoardView)->size());
    expected.ShowPreview(
        {input != nullptr ? *input : velmaro::BoardDrawing{}, std::nullopt,
         static_cast<double>(QtWidgetOf(form_->Edit4)->text().toInt()),
         static_cast<double>(QtWidgetOf(form_->Edit5)->text().toInt()), why.toStdString()},
        QImage());
    return Grab(&expected);
  }

  QTemporaryDir folder_;
  QString board_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(BoardReadTest)
#include "board_read_test.moc"
