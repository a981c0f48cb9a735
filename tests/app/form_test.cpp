// The window as it starts: its layout, tab order, memo, "Clear" and the
// decimal separator of the user's locale.

#include <QApplication>
#include <QFontInfo>
#include <QLocale>
#include <QTest>
#include <map>

#include "form/unit1.h"
#include "modal_script.h"
#include "test_files.h"

// Checks the window's starting state and basic behaviour by comparing live widgets with fixed
// expected values. init and cleanup give each test, and each data row, a newly built and shown
// TForm1, so changes to the window do not reach the next one. Data rows name a widget as text;
// Control finds it and TextOf reads it. Actions that could raise a dialog run inside a
// ModalScript, which takes the answers to give and reports what was seen. The default locale is
// shared by the whole process, so the test that changes it puts it back.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and again before each data row. Waiting for
  // exposure matters because geometry and frame are only settled once the window is on the screen.
  void init() {
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  // Destroys the form here, not in the next init, where make_unique would build the new form while
  // the old one still lived.
  void cleanup() { form_.reset(); }

  void opensWithItsCaptionAtItsPlaceAndSize() {
    QCOMPARE(QtWidgetOf(form_.get())->windowTitle(), QString("Protel Autotrax Velmaro"));
    // Place and size are the frame's; the offscreen platform draws one.
    QVERIFY(QtWidgetOf(form_.get())->frameGeometry() != QtWidgetOf(form_.get())->geometry());
    QCOMPARE(QtWidgetOf(form_.get())->frameGeometry(), QRect(192, 114, 696, 510));
    QCOMPARE(QtWidgetOf(form_.get())->font().family(), QString("MS Sans Serif"));
    QCOMPARE(QtWidgetOf(form_.get())->font().pointSize(), 8);
    // The family is missing here: the font that stands in is 11 pixels
    // high at 96 dots per inch, as the stored layout's font.
    QVERIFY(QFontInfo(QtWidgetOf(form_.get())->font()).family() != QString("MS Sans Serif"));
    QCOMPARE(QtWidgetOf(form_.get())->logicalDpiY(), 96);
    // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    QCOMPARE(QFontInfo(QtWidgetOf(form_.get())->font()).pixelSize(), 11);
  }

  // Places are relative to the window's inside, in pixels: x, y, width, height. Control must know
  // every name used here.
  void placesEveryControlWithItsText_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("Label1") << "Label1" << QRect(112, 200, 92, 13) << "X Offset in 1/1000s";
    QTest::newRow("Label2") << "Label2" << QRect(112, 232, 92, 13) << "Y Offset in 1/1000s";
    QTest::newRow("Label3") << "Label3" << QRect(112, 264, 79, 13) << "Angle in degrees";
    QTest::newRow("Label4") << "Label4" << QRect(112, 296, 41, 13) << "Center X";
    QTest::newRow("Label5") << "Label5" << QRect(112, 328, 41, 13) << "Center Y";
    QTest::newRow("Memo1")  << "Memo1"  << QRect(264, 72, 377, 329) << "Memo1";
    QTest::newRow("Edit1")  << "Edit1"  << QRect(48, 192, 57, 21)   << "0";
    QTest::newRow("Edit2")  << "Edit2"  << QRect(48, 224, 57, 21)   << "0";
    QTest::newRow("Edit3")  << "Edit3"  << QRect(48, 256, 57, 21)   << "90";
    QTest::newRow("Edit4")  << "Edit4"  << QRect(48, 288, 57, 21)   << "2000";
    QTest::newRow("Edit5")  << "Edit5"  << QRect(48, 320, 57, 21)   << "2000";
    QTest::newRow("Button3") << "Button3" << QRect(424, 424, 75, 25) << "Clear";
    QTest::newRow("Button4") << "Button4" << QRect(48, 144, 75, 25)  << "Rotate";
    QTest::newRow("WholeBoardCheckBox") << "WholeBoardCheckBox" << QRect(48, 360, 97, 17) << "Whole board";
    QTest::newRow("ShowBoardCheckBox") << "ShowBoardCheckBox" << QRect(48, 384, 97, 17) << "Show board";
    QTest::newRow("BoardReadLabel") << "BoardReadLabel" << QRect(48, 24, 593, 30) << "";
    // clang-format on
  }
  void placesEveryControlWithItsText() {
    QFETCH(QString, control);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QWidget* widget = Control(control);
    QRect expected = place;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
      // A label is never narrower than its layout says, and never cuts its
      // text when the font standing in for the layout's is wider.
      QVERIFY(widget->width() >= widget->fontMetrics().horizontalAdvance(text));
      // Only the width may differ from the layout: a label stored 92 wide whose text asks for 100
      // is expected at 100, one asking for 80 stays at 92. Position and height must match exactly.
      expected.setWidth(std::max(place.width(), widget->sizeHint().width()));
    }
    QCOMPARE(widget->geometry(), expected);
    QCOMPARE(TextOf(widget), text);
    QCOMPARE(widget->font().pointSize(), 8);
    // Controls keep their place and size whatever the window's size, but
    // the memo, which takes what the window gains, and "Clear" beneath it.
    // The window is never smaller than its stored size.
    QWidget* window = QtWidgetOf(form_.get());
    // Taken before the first resize, as the base that every gain below is measured from.
    const QSize stored = window->size();
    for (const QSize size : {QSize(300, 200), QSize(1200, 900), QSize(800, 300)}) {
      window->resize(size);
      // expandedTo takes the larger value of each dimension separately. 300 by 200 leaves the
      // window at its stored size, 1200 by 900 grows it both ways, and 800 by 300 grows its width
      // alone.
      QCOMPARE(window->size(), size.expandedTo(stored));
      const QSize gained = window->size() - stored;
      QRect grown = expected;
      // Moves the right and bottom edges only, so the top left corner stays: a gain of 100 in
      // width makes the memo 477 wide instead of 377.
      if (control == "Memo1") grown.adjust(0, 0, gained.width(), gained.height());
      // The button keeps its size and moves down by the height gained; a gain in width does not
      // move it.
      if (control == "Button3") grown.translate(0, gained.height());
      QCOMPARE(widget->geometry(), grown);
    }
  }

  // Complements the table of places, which has no row for WarningsLabel: that label must both move
  // down and widen.
  void theMemoGrowsWithTheWindowAndTheWarningsStayBeneathIt() {
    QWidget* window = QtWidgetOf(form_.get());
    const QRect memo = QtWidgetOf(form_->Memo1)->geometry();
    const QRect warnings = QtWidgetOf(form_->WarningsLabel)->geometry();
    window->resize(window->size() + QSize(250, 180));
    QCOMPARE(QtWidgetOf(form_->Memo1)->geometry(), memo.adjusted(0, 0, 250, 180));
    // Down by the 180 gained in height, then wider by the 250 gained in width, with its own height
    // unchanged.
    QCOMPARE(QtWidgetOf(form_->WarningsLabel)->geometry(),
             warnings.translated(0, 180).adjusted(0, 0, 250, 0));
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so a greater y means
    // the two do not overlap even by one pixel.
    QVERIFY(QtWidgetOf(form_->WarningsLabel)->y() >
            QtWidgetOf(form_->Button3)->geometry().bottom());
    QVERIFY(window->rect().contains(QtWidgetOf(form_->WarningsLabel)->geometry()));
  }

  void tabVisitsMemoFieldsClearRotateAndTheCheckBoxesInTurn() {
    // focusWidget() is null while no window of the program is active, so the key clicks below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(QtWidgetOf(form_.get())));
    QtWidgetOf(form_->Memo1)->setFocus();
    const std::vector<QWidget*> expected{QtWidgetOf(form_->Edit1),
                                         QtWidgetOf(form_->Edit2),
                                         QtWidgetOf(form_->Edit3),
                                         QtWidgetOf(form_->Edit4),
                                         QtWidgetOf(form_->Edit5),
                                         QtWidgetOf(form_->Button3),
                                         QtWidgetOf(form_->Button4),
                                         QtWidgetOf(form_->WholeBoardCheckBox),
                                         QtWidgetOf(form_->ShowBoardCheckBox),
                                         QtWidgetOf(form_->Memo1)};
    // Each Tab goes to whatever holds the focus now, so one wrong step fails at the control where
    // the order breaks. The list ends with the memo, which proves that the chain closes and that
    // the memo passes Tab on.
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QLabel* label :
         {QtWidgetOf(form_->Label1), QtWidgetOf(form_->Label2), QtWidgetOf(form_->Label3),
          QtWidgetOf(form_->Label4), QtWidgetOf(form_->Label5)}) {
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
  }

  void theCheckBoxesStartUncheckedAndToggleWithSpace_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Whole board") << "WholeBoardCheckBox";
    QTest::newRow("Show board") << "ShowBoardCheckBox";
  }
  void theCheckBoxesStartUncheckedAndToggleWithSpace() {
    QFETCH(QString, control);
    auto* box = qobject_cast<QCheckBox*>(Control(control));
    QVERIFY(!box->isChecked());
    QVERIFY(QTest::qWaitForWindowActive(QtWidgetOf(form_.get())));
    box->setFocus();
    // keyClick sends press and release; a check box toggles on the release.
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->isChecked());
  }

  void memoTakesTypingAndWrapsWithoutScrollBars() {
    MemoWidget* memo = QtWidgetOf(form_->Memo1);
    QVERIFY(memo->testAttribute(Qt::WA_InputMethodEnabled));
    // 200 letters without a space leave no word boundary to wrap at, so the memo has to break
    // inside the word.
    memo->setPlainText(QString(200, 'x'));
    QVERIFY(memo->DisplayLines().size() > 1);
    memo->setPlainText("Memo1");
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    memo->setFocus();
    // setPlainText leaves the cursor at the start. Without Ctrl+End the letters would go in front
    // of "Memo1".
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "c");
    QCOMPARE(MemoLines(*form_), QStringList({"Memo1ab", "c"}));
  }

  void clearEmptiesTheMemoWithoutAQuestion() {
    QtWidgetOf(form_->Memo1)->setPlainText("Memo1\nsecond line\n");
    for (int click = 0; click < 2; ++click) {  // the second on an empty memo
      // An empty script expects no dialog, and Seen() staying empty confirms that none came.
      ModalScript script({});
      script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button3), Qt::LeftButton); });
      QCOMPARE(script.Seen(), QStringList());
      QCOMPARE(QtWidgetOf(form_->Memo1)->toPlainText(), QString());
      // An empty text document still holds one block, so 1 is the count for an emptied memo.
      QCOMPARE(QtWidgetOf(form_->Memo1)->blockCount(), 1);
    }
  }

  // The slash row takes a full stop as well, so the rule is wider than the test's name says. The
  // closing parenthesis, the hyphen and the space take none.
  void theErrorBoxShowsTheMessageWithAFullStopAfterALetterDigitOrQuestionMark_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("letter")        << "File not found"   << "File not found.";
    QTest::newRow("digit")         << "I/O error 32"     << "I/O error 32.";
    QTest::newRow("question mark") << "Replace?"         << "Replace?.";
    QTest::newRow("slash")         << "a/"               << "a/.";
    QTest::newRow("full stop")     << "Done."            << "Done.";
    QTest::newRow("exclamation")   << "Stop!"            << "Stop!";
    QTest::newRow("parenthesis")   << "(code 5)"         << "(code 5)";
    QTest::newRow("space")         << "trailing "        << "trailing ";
    QTest::newRow("hyphen")        << "a-"               << "a-";
    QTest::newRow("empty")         << ""                 << "";
    // clang-format on
  }
  void theErrorBoxShowsTheMessageWithAFullStopAfterALetterDigitOrQuestionMark() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QtWidgetOf(form_->Edit3)->setText("45");
    ModalScript script({Press(QMessageBox::Ok)});
    script.Run([&] {
      // The exception must leave the handler as it would in a real event: HandleEvent turns it
      // into the error box, which the script answers with OK. The text is set before the throw, so
      // the check at the end shows that work done before a failure stays.
      Application::HandleEvent([&] {
        QtWidgetOf(form_->Edit3)->setText("typed before the failure");
        throw std::runtime_error(message.toStdString());
      });
    });
    QCOMPARE(script.Seen(),
             QStringList{QStringLiteral(R"(box "form_test" stop "%1" OK*)").arg(shown)});
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(),
             QString("typed before the failure"));  // nothing undone
  }

  void readsTheDecimalSeparatorAgainWhenTheLocaleChanges() {
    QCOMPARE(form_->DecimalSeparator(), QLocale().decimalPoint().front().toLatin1());
    const QLocale before;
    // Guards the Arabic case below: it tests the fallback only while this locale's separator lies
    // beyond one byte.
    QVERIFY(QLocale(QLocale::Arabic, QLocale::Egypt).decimalPoint().front().unicode() > 255);
    // A separator that is no single byte counts as unreadable: ".".
    for (const auto& [locale, separator] :
         {std::pair{QLocale(QLocale::German), ','}, std::pair{QLocale(QLocale::English), '.'},
          std::pair{QLocale(QLocale::Arabic, QLocale::Egypt), '.'},
          std::pair{QLocale(QLocale::French), ','}}) {
      // As the system announces a change of the user's settings.
      QLocale::setDefault(locale);
      // setDefault alone notifies no object, so the event is sent by hand. sendEvent returns after
      // delivery, so the separator can be compared at once.
      QEvent change(QEvent::LocaleChange);
      QApplication::sendEvent(qApp, &change);
      QCOMPARE(form_->DecimalSeparator(), separator);
    }
    QLocale::setDefault(before);
  }

 private:
  // The map is built on each call because the widgets belong to the current form_, which init
  // replaces. A name not listed makes at() throw std::out_of_range, so a new row in a data table
  // needs its entry here.
  QWidget* Control(const QString& name) const {
    const std::map<QString, QWidget*> controls{
        {"Label1", QtWidgetOf(form_->Label1)},
        {"Label2", QtWidgetOf(form_->Label2)},
        {"Label3", QtWidgetOf(form_->Label3)},
        {"Label4", QtWidgetOf(form_->Label4)},
        {"Label5", QtWidgetOf(form_->Label5)},
        {"Memo1", QtWidgetOf(form_->Memo1)},
        {"Edit1", QtWidgetOf(form_->Edit1)},
        {"Edit2", QtWidgetOf(form_->Edit2)},
        {"Edit3", QtWidgetOf(form_->Edit3)},
        {"Edit4", QtWidgetOf(form_->Edit4)},
        {"Edit5", QtWidgetOf(form_->Edit5)},
        {"Button3", QtWidgetOf(form_->Button3)},
        {"Button4", QtWidgetOf(form_->Button4)},
        {"WholeBoardCheckBox", QtWidgetOf(form_->WholeBoardCheckBox)},
        {"ShowBoardCheckBox", QtWidgetOf(form_->ShowBoardCheckBox)},
        {"BoardReadLabel", QtWidgetOf(form_->BoardReadLabel)}};
    return controls.at(name);
  }

  static QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    // Covers push buttons and check boxes alike, as both derive from QAbstractButton.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    // Whatever is left must be the memo; a control of another kind needs its own branch above.
    return qobject_cast<MemoWidget*>(widget)->toPlainText();
  }

  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
