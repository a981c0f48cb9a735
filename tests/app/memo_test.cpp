// The memo as the user meets it: lines wrapped as a QPlainTextEdit of the
// same width and font wraps them, editing by keys and mouse, undo, scrolling
// and the lines a run adds.

#include "qt_widgets/memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>

namespace {

using Keys = std::function<void(MemoWidget*)>;

/// The display lines of `edit`, as the memo gave them when it was one.
QStringList PlainTextEditLines(const QPlainTextEdit& edit) {
  // The edit's document has this layout class, and ensureBlockLayout below is not part of the
  // general base class.
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(edit.document()->documentLayout());
  QStringList lines;
  const QTextBlock last = edit.document()->lastBlock();
  for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next()) {
    // A block's length counts its separator, so 1 means an empty block. An empty last block gives
    // no line: "first\n" has one display line, "\n\n" has two and "" has none. Empty blocks before
    // the last are kept.
    if (block == last && block.length() == 1) break;
    // Blocks are laid out on demand; one that has not been shown yet could report no lines without
    // this call.
    layout->ensureBlockLayout(block);
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      const QTextLine line = block.layout()->lineAt(i);
      // The line's range includes the spaces it wraps at, so the pieces of a block join to its
      // whole text.
      lines.append(block.text().mid(line.textStart(), line.textLength()));
    }
  }
  return lines;
}

QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines.append(QStringLiteral("line %1").arg(i));
  return lines;
}

// Words(3, "-") gives "word0-word1-word2"; the separator decides where the text may wrap.
QString Words(int count, const QString& between = " ") {
  QStringList words;
  for (int i = 0; i < count; ++i) words.append(QStringLiteral("word%1").arg(i));
  return words.join(between);
}

}  // namespace

// The macro specialises a Qt template and so stands outside the unnamed namespace. It lets test
// data columns hold these types.
Q_DECLARE_METATYPE(Keys)
Q_DECLARE_METATYPE(TextPosition)

class MemoTest : public QObject {
  Q_OBJECT

 private slots:
  // Every data row gets a new window and memo, so no text, undo history or caret carries over.
  void init() {
    host_ = std::make_unique<QWidget>();
    // The window's font and the memo's size in it.
    host_->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    host_->resize(800, 400);
    memo_ = new MemoWidget(host_.get());
    memo_->setGeometry(0, 0, 377, 329);
    host_->show();
    // The memo gets the keyboard focus only in an active window, so this wait comes before
    // setFocus.
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    memo_->setFocus();
  }
  // The host deletes the memo as its child; memo_ must not be used again until init sets it.
  void cleanup() { host_.reset(); }

  void wrapsAsAPlainTextEditOfTheSameWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    const QString log =
        "Rad = 1414.2135623731 angle = 135 3000 3000\nRad = 1000 angle = 90 3000 2000";
    const std::vector<std::pair<const char*, QString>> texts{
        {"words", Words(60)},
        {"one word wider than the memo", QString(300, 'x')},
        {"a long run of spaces", "a" + QString(300, ' ') + "b"},
        {"spaces at the wrap", Words(40, "    ")},
        {"tabs", Words(40, "\t")},
        {"hyphens", Words(40, "-")},
        {"empty lines", "first\n\n\nlast"},
        {"final break", "first\n" + Words(50) + "\n"},
        {"only breaks", "\n\n"},
        {"empty", ""},
        {"log lines", log + "\n" + log},
        {"beyond Latin-1", QString(80, QChar(0x4e2d)) + " \u00e9t\u00e9 " + Words(20)},
    };
    for (const auto& [name, text] : texts) {
      // Every text runs at both widths, in rows named like "tabs, 120 wide".
      for (const int width : {377, 120}) {
        QTest::addRow("%s, %d wide", name, width) << text << width;
      }
    }
  }
  void wrapsAsAPlainTextEditOfTheSameWidth() {
    QFETCH(QString, text);
    QFETCH(int, width);
    // As a child of the same host the edit inherits the same font as the memo, without which the
    // wraps could not be compared.
    auto* edit = new QPlainTextEdit(host_.get());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar would narrow the edit's viewport and move its wraps.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setGeometry(0, 0, width, 329);
    // A hidden widget receives its new size only when it is shown, so this has to come before the
    // lines are read.
    edit->show();
    memo_->resize(width, 329);
    edit->setPlainText(text);
    memo_->setPlainText(text);
    QCOMPARE(memo_->DisplayLines(), PlainTextEditLines(*edit));
    QCOMPARE(memo_->toPlainText(), text);
  }

  void keysEditTheText_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextPosition>("caret");
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
      // The lambdas capture by value because they run in the test, after this data function has
      // returned.
      return [=](MemoWidget* memo) { QTest::keyClick(memo, k, m); };
    };
    const auto type = [](const char* text) {
      return [=](MemoWidget* memo) { QTest::keyClicks(memo, text); };
    };
    const auto keys = [](std::vector<Keys> steps) {
      // The conversion to Keys is needed because QTest checks that each value has exactly the type
      // of its column, and a bare lambda has a type of its own.
      return Keys([=](MemoWidget* memo) {
        for (const Keys& step : steps) step(memo);
      });
    };
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    // Each starts from "abc\ndef\nghi" with the caret before "a".
    // clang-format off
    QTest::newRow("typing") << keys({type("xy")}) << "xyabc\ndef\nghi" << TextPosition{0, 2};
    QTest::newRow("Enter") << keys({key(Qt::Key_End), key(Qt::Key_Return)})
        << "abc\n\ndef\nghi" << TextPosition{1, 0};
    QTest::newRow("Backspace joins lines") << keys({key(Qt::Key_Down), key(Qt::Key_Backspace)})
        << "abcdef\nghi" << TextPosition{0, 3};
    QTest::newRow("Delete joins lines") << keys({key(Qt::Key_End), key(Qt::Key_Delete)})
        << "abcdef\nghi" << TextPosition{0, 3};
    QTest::newRow("Backspace and Delete at the ends do nothing")
        << keys({key(Qt::Key_Backspace), key(Qt::Key_End, ctrl), key(Qt::Key_Delete)})
        << "abc\ndef\nghi" << TextPosition{2, 3};
    // Two steps right give column 2, Down keeps that column on the next line, and X goes in
    // between "de" and "f".
    QTest::newRow("arrows") << keys({key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Down),
                                     type("X")})
        << "abc\ndeXf\nghi" << TextPosition{1, 3};
    // Left from {1, 0} crosses the break to {0, 3}, the end of the line above.
    QTest::newRow("Left at a line's start") << keys({key(Qt::Key_Down), key(Qt::Key_Left), type("X")})
        << "abcX\ndef\nghi" << TextPosition{0, 4};
    QTest::newRow("Up on the first line stays") << keys({key(Qt::Key_Right), key(Qt::Key_Up), type("X")})
        << "aXbc\ndef\nghi" << TextPosition{0, 2};
    QTest::newRow("Ctrl+End and Ctrl+Home")
        << keys({key(Qt::Key_End, ctrl), type("Z"), key(Qt::Key_Home, ctrl), type("A")})
        << "Aabc\ndef\nghiZ" << TextPosition{0, 1};
    QTest::newRow("Shift+Right selects") << keys({key(Qt::Key_Right, shift), key(Qt::Key_Right, shift),
                                                  type("Q")})
        << "Qc\ndef\nghi" << TextPosition{0, 1};
    // From {0, 0} to {1, 0} the selection is "abc" and its break, so deleting it leaves no empty
    // line.
    QTest::newRow("Shift+Down selects a line and its break")
        << keys({key(Qt::Key_Down, shift), key(Qt::Key_Delete)}) << "def\nghi" << TextPosition{0, 0};
    QTest::newRow("Shift+End selects to the line's end")
        << keys({key(Qt::Key_Down), key(Qt::Key_End, shift), key(Qt::Key_Backspace)})
        << "abc\n\nghi" << TextPosition{1, 0};
    // On "abc two words" Ctrl+Right goes to column 4 and the shifted one selects "two " up to 8.
    // Ctrl+Left drops the selection and returns to 4, so the underscore is inserted and replaces
    // nothing.
    QTest::newRow("Ctrl+Right and Ctrl+Left by words")
        << keys({key(Qt::Key_End), key(Qt::Key_Space), type("two words"), key(Qt::Key_Home),
                 key(Qt::Key_Right, ctrl), key(Qt::Key_Right, ctrl | shift), key(Qt::Key_Left, ctrl),
                 type("_")})
        << "abc _two words\ndef\nghi" << TextPosition{0, 5};
    // Ctrl+Backspace takes "two " with its space, and Ctrl+Delete takes "abc" but stops at the
    // break, which leaves "one " with the caret at 4.
    QTest::newRow("Ctrl+Backspace and Ctrl+Delete by words")
        << keys({type("one two "), key(Qt::Key_Backspace, ctrl), key(Qt::Key_Delete, ctrl)})
        << "one \ndef\nghi" << TextPosition{0, 4};
    QTest::newRow("Ctrl+A and Delete") << keys({key(Qt::Key_A, ctrl), key(Qt::Key_Delete)})
        << "" << TextPosition{0, 0};
    // Ctrl+End also drops the selection; otherwise the paste would replace the text instead of
    // adding to its end.
    QTest::newRow("Ctrl+C and Ctrl+V")
        << keys({key(Qt::Key_A, ctrl), key(Qt::Key_C, ctrl), key(Qt::Key_End, ctrl),
                 key(Qt::Key_V, ctrl)})
        << "abc\ndef\nghiabc\ndef\nghi" << TextPosition{4, 3};
    QTest::newRow("Ctrl+X and Ctrl+V")
        << keys({key(Qt::Key_Down, shift), key(Qt::Key_X, ctrl), key(Qt::Key_End, ctrl),
                 key(Qt::Key_Return), key(Qt::Key_V, ctrl)})
        << "def\nghi\nabc\n" << TextPosition{3, 0};
    QTest::newRow("Ctrl+Z undoes the typing of a word at once")
        << keys({type("xy"), key(Qt::Key_Z, ctrl)}) << "abc\ndef\nghi" << TextPosition{0, 0};
    // "xy", the break and "z" are three steps. Two undos take back "z" and the break, and the redo
    // returns the break alone.
    QTest::newRow("Ctrl+Z step by step, Ctrl+Y again")
        << keys({type("xy"), key(Qt::Key_Return), type("z"), key(Qt::Key_Z, ctrl),
                 key(Qt::Key_Z, ctrl), key(Qt::Key_Y, ctrl)})
        << "xy\nabc\ndef\nghi" << TextPosition{1, 0};
    // The undo also restores the caret to {1, 1}, the end of the selection that Shift had moved.
    QTest::newRow("Ctrl+Z of a deleted selection")
        << keys({key(Qt::Key_Down, shift), key(Qt::Key_Right, shift), key(Qt::Key_Delete),
                 key(Qt::Key_Z, ctrl)})
        << "abc\ndef\nghi" << TextPosition{1, 1};
    // clang-format on
  }
  void keysEditTheText() {
    QFETCH(Keys, keys);
    QFETCH(QString, text);
    QFETCH(TextPosition, caret);
    memo_->setPlainText("abc\ndef\nghi");
    keys(memo_);
    QCOMPARE(memo_->toPlainText(), text);
    QCOMPARE(memo_->Caret(), caret);
  }

  void tabMovesTheFocusOnWithoutInserting() {
    auto* next = new QWidget(host_.get());
    // Without a focus policy that accepts Tab, the widget would be passed over.
    next->setFocusPolicy(Qt::StrongFocus);
    next->show();
    memo_->setPlainText("abc");
    QTest::keyClick(memo_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(memo_->toPlainText(), QString("abc"));
  }

  void homeAndEndKeepToTheDisplayLine() {
    memo_->setPlainText(Words(60));
    const QStringList shown = memo_->DisplayLines();
    QVERIFY(shown.size() > 2 && shown[0].endsWith(' '));
    QTest::keyClick(memo_, Qt::Key_Down);
    QTest::keyClick(memo_, Qt::Key_Home);
    // A position counts from the start of the text line, not of the display line. With display
    // lines of 50 and 48 characters, Home on the second gives 50 and End gives 97.
    QCOMPARE(memo_->Caret(), (TextPosition{0, shown[0].size()}));
    // Before the space that the display line wraps at.
    QTest::keyClick(memo_, Qt::Key_End);
    QCOMPARE(memo_->Caret(), (TextPosition{0, shown[0].size() + shown[1].size() - 1}));
  }

  void aClickPlacesTheCaretAndADragSelects() {
    memo_->setPlainText("abc\ndef\nghi");
    const QFontMetrics metrics(memo_->font());
    // The text stands 4 pixels inside the viewport, as in QPlainTextEdit.
    const auto at = [&](int line, const char* before) {
      // One pixel past the text named in `before`, at half the height of the row, so at(1, "d") is
      // nearest to the gap after "d", position {1, 1}.
      return QPoint(4 + metrics.horizontalAdvance(before) + 1,
                    4 + metrics.lineSpacing() * line + metrics.lineSpacing() / 2);
    };
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, at(1, "d"));
    QCOMPARE(memo_->Caret(), (TextPosition{1, 1}));
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, QPoint(5, 300));  // below the text
    // A click below the last line goes to the end of the text, even though its x is at the left
    // edge.
    QCOMPARE(memo_->Caret(), (TextPosition{2, 3}));
    memo_->setPlainText("abc\n\ndef\nghi");  // an empty line takes a row too
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, at(3, "g"));
    QCOMPARE(memo_->Caret(), (TextPosition{3, 1}));
    memo_->setPlainText("abc\ndef\nghi");

    QTest::mousePress(memo_->viewport(), Qt::LeftButton, {}, at(0, "a"));
    // The move is built by hand to carry the held left button. The button argument is empty
    // because no button changed; the held one is in the next argument.
    QMouseEvent drag(QEvent::MouseMove, at(2, "g"), memo_->viewport()->mapToGlobal(at(2, "g")),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo_->viewport(), &drag);
    QTest::mouseRelease(memo_->viewport(), Qt::LeftButton, {}, at(2, "g"));
    QTest::keyClick(memo_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("bc\ndef\ng"));
    // Shift and a click move the end of the selection, its start stays.
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2, "gh"));
    // The selection now runs from {0, 1} to {2, 2}, so "a" and "i" are what remains.
    QTest::keyClick(memo_, Qt::Key_Delete);
    QCOMPARE(memo_->toPlainText(), QString("ai"));
  }

  void aDoubleClickSelectsAWordAndTheContextMenuEdits() {
    memo_->setPlainText("Rad = 1414.2135623731 angle");
    const QFontMetrics metrics(memo_->font());
    const QPoint in_angle(4 + metrics.horizontalAdvance("Rad = 1414.2135623731 an"), 8);
    QTest::mouseDClick(memo_->viewport(), Qt::LeftButton, {}, in_angle);
    QTest::keyClick(memo_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("angle"));

    // "Cut" from the menu, then "Undo".
    QStringList shown;
    for (const char* chosen : {"Cu&t", "&Undo"}) {
      // The menu runs its own event loop inside sendEvent below, so the choice is queued
      // beforehand and made once the menu is open.
      QTimer::singleShot(0, [&, chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // Cleared for each menu, so the check after the loop sees the entries of the second one,
        // taken before Undo is chosen.
        shown.clear();
        for (QAction* action : menu->actions()) {
          if (!action->isSeparator())
            shown.append(action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        for (QAction* action : menu->actions()) {
          if (action->text() == chosen) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, in_angle,
                              memo_->viewport()->mapToGlobal(in_angle));
      QApplication::sendEvent(memo_->viewport(), &event);
      // The second character tells the entries apart: "Cu&t" has a small u there, "&Undo" a
      // capital one.
      QCOMPARE(memo_->toPlainText(), QString(chosen[1] == 'u' ? "Rad = 1414.2135623731 "
                                                              : "Rad = 1414.2135623731 angle"));
    }
    // After the cut nothing is selected, so Cut, Copy and Delete are off, while Paste has the cut
    // word. Redo is off because nothing has been undone yet.
    QCOMPARE(shown, QStringList({"&Undo", "&Redo (off)", "Cu&t (off)", "&Copy (off)", "&Paste",
                                 "Delete (off)", "Select All"}));
  }

  void assistiveTechnologyReadsAndEditsByOffsets() {
    memo_->setPlainText("abc\ndef\nghi");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo_);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    // Nine letters and two breaks: offsets count a break as one character.
    QCOMPARE(text->characterCount(), 11);
    // The end is exclusive: offsets 2 to 5 are "c", the break, "d" and "e".
    QCOMPARE(text->text(2, 6), QString("c\nde"));
    QCOMPARE(accessible->text(QAccessible::Value), QString("abc\ndef\nghi"));
    text->setCursorPosition(5);
    // The second line starts at offset 4, so 5 is its column 1.
    QCOMPARE(memo_->Caret(), (TextPosition{1, 1}));
    QCOMPARE(text->cursorPosition(), 5);

    // Offsets 4 to 8 hold "def", the break and "g"; deleting them leaves "hi" on the second line.
    text->setSelection(0, 4, 9);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(4, 9));
    QTest::keyClick(memo_, Qt::Key_Delete);
    QCOMPARE(memo_->toPlainText(), QString("abc\nhi"));
    QCOMPARE(text->selectionCount(), 0);
    // A point in a character's box is that character's offset.
    const QRect h = text->characterRect(4);
    QVERIFY(h.isValid());
    // The rectangle and the point are both in screen coordinates, so one result can be passed
    // straight to the other.
    QCOMPARE(text->offsetAtPoint(h.topLeft() + QPoint(1, 1)), 4);
  }

  void theWheelAndPageKeysScroll() {
    memo_->setPlainText(Numbered(200).join('\n'));
    // Finds the first visible line by clicking into the top row. This also moves the caret there,
    // and the page keys below start from that line.
    const auto line_at_top = [&] {
      QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, QPoint(5, 6));
      return memo_->Caret().line;
    };
    QWheelEvent wheel(QPointF(50, 50), memo_->viewport()->mapToGlobal(QPointF(50, 50)), {},
                      QPoint(0, -2 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo_->viewport(), &wheel);
    QCOMPARE(line_at_top(), 2 * QApplication::wheelScrollLines());

    // A page is the rows that fit whole below the margin of 4 pixels.
    const auto page = static_cast<qsizetype>((memo_->viewport()->height() - 4) /
                                             QFontMetricsF(memo_->font()).lineSpacing());
    QTest::keyClick(memo_, Qt::Key_PageDown);
    QCOMPARE(memo_->Caret().line, 2 * QApplication::wheelScrollLines() + page);
    QTest::keyClick(memo_, Qt::Key_PageUp);
    QCOMPARE(memo_->Caret().line, 2 * QApplication::wheelScrollLines());
    // The last page ends with the last line.
    QTest::keyClick(memo_, Qt::Key_End, Qt::ControlModifier);
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {},
                      QPoint(5, memo_->viewport()->height() - 10));
    QCOMPARE(memo_->Caret().line, 199);
    QCOMPARE(line_at_top(), 199 - page + 1);
  }

  void addedLinesFollowWhatIsThereAndCannotBeUndone_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("caret_at_end");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("typed_at");  // "!" typed after the lines came
    // clang-format off
    QTest::newRow("empty memo") << "" << true << "one\ntwo" << "one\ntwo!";
    // The empty line after the final break takes the first added line, so no blank line appears
    // between them.
    QTest::newRow("after a final break") << "typed\n" << true << "typed\none\ntwo" << "typed\none\ntwo!";
    QTest::newRow("after a line") << "typed" << true << "typed\none\ntwo" << "typed\none\ntwo!";
    // A caret at the start stays there, so the typed mark comes before the old text; a caret at
    // the end moves on with the added lines.
    QTest::newRow("caret elsewhere stays") << "typed" << false << "typed\none\ntwo" << "!typed\none\ntwo";
    // clang-format on
  }
  void addedLinesFollowWhatIsThereAndCannotBeUndone() {
    QFETCH(QString, before);
    QFETCH(bool, caret_at_end);
    QFETCH(QString, after);
    QFETCH(QString, typed_at);
    memo_->setPlainText("x");
    QTest::keyClick(memo_, Qt::Key_Delete);  // an edit of the user's before the lines
    memo_->setPlainText(before);
    if (caret_at_end) QTest::keyClick(memo_, Qt::Key_End, Qt::ControlModifier);
    // Lines are added between BeginLines and EndLines. The separating breaks come from the memo,
    // and none follows the last line.
    memo_->BeginLines();
    memo_->AddLine(QLatin1String("one"));
    memo_->AddLine(QLatin1String("two"));
    memo_->EndLines();
    QCOMPARE(memo_->toPlainText(), after);
    // Undo must change nothing now: neither the added lines nor the earlier deletion of "x" may be
    // taken back.
    QTest::keyClick(memo_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo_->toPlainText(), after);
    QTest::keyClicks(memo_, "!");
    QCOMPARE(memo_->toPlainText(), typed_at);
  }

 private:
  std::unique_ptr<QWidget> host_;
  // Owned by host_ as its child, so it is never deleted here.
  MemoWidget* memo_ = nullptr;
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
