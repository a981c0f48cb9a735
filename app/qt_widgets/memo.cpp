/*
 * Shows and edits plain text wrapped to the viewport's width: model_ keeps the text, caret,
 * selection and undo steps, the widget the scroll position and laid-out lines. Key, mouse, menu
 * and input method events become calls on model_. An edit then goes through Edited, a caret move
 * through MoveCaret, and both end in CaretMoved, which scrolls, restarts the blinking and
 * repaints. The view counts in Rows, each a line and one of its wrapped pieces. Layouts are kept
 * by line number, so a change of text, font or width must drop the stale ones before geometry is
 * next asked for.
 */
#include "qt_widgets/memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <limits>

#include "qt_widgets/memo_accessible.h"

namespace {

// QPlainTextEdit's document margin: the text stands this far inside the
// viewport, and wraps this far before its right edge.
constexpr qreal kMargin = 4;
// Layouts kept of the lines last shown; a screen holds far fewer.
constexpr std::size_t kLayoutsKept = 512;

/// Lays `layout` out in wrapped lines of `width`, as QPlainTextEdit does for
/// a block of its document.
void Wrap(QTextLayout& layout, qreal width) {
  QTextOption option;
  // Breaks between words where it can, and inside a word that is wider than the whole line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Makes a line's height include the font's leading, so that it agrees with the lineSpacing()
    // by which VisibleRows counts. It has to be set before the height is read below.
    line.setLeadingIncluded(true);
    // The width decides how much text this piece takes, so it must be set before createLine is
    // asked for the next one.
    line.setLineWidth(width);
    // Pieces are stacked from 0 within their own layout; paintEvent and CharacterRect rely on this
    // y to find how far a piece lies below the start of its line.
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
}

/// Characters and words as QPlainTextEdit finds them: grapheme clusters,
/// and the word breaks of Qt's text layout.
class QtTextBoundaries final : public TextBoundaries {
 public:
  // Columns count UTF-16 units, and a step passes over a whole cluster: from column 0 of an "e"
  // followed by a combining accent, the next column is 2.
  std::ptrdiff_t NextCharacter(std::u16string_view line, std::ptrdiff_t column) const override {
    return Layout(line).nextCursorPosition(static_cast<int>(column));
  }
  std::ptrdiff_t PreviousCharacter(std::u16string_view line, std::ptrdiff_t column) const override {
    return Layout(line).previousCursorPosition(static_cast<int>(column));
  }
  std::ptrdiff_t NextWord(std::u16string_view line, std::ptrdiff_t column) const override {
    return Layout(line).nextCursorPosition(static_cast<int>(column), QTextLayout::SkipWords);
  }
  std::ptrdiff_t PreviousWord(std::u16string_view line, std::ptrdiff_t column) const override {
    return Layout(line).previousCursorPosition(static_cast<int>(column), QTextLayout::SkipWords);
  }
  bool InWord(char16_t c) const override { return QChar(c).isLetterOrNumber(); }

 private:
  // The boundaries are the text's alone: the layout needs no font and no
  // lines for them.
  static QTextLayout Layout(std::u16string_view line) {
    // The layout gets its own copy of the text, so it does not depend on how long the view's
    // characters live.
    return QTextLayout(QStringView(line).toString());
  }
};

// Has no state, so the models of all memos can be given the same one.
const QtTextBoundaries kBoundaries;

// Views the characters without copying them: the result is good only as long as the string behind
// `text` lives unchanged.
std::u16string_view View(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString MemoWidget::StoredLine(qsizetype index) const {
  return QString::fromStdU16String(model_.Lines().Line(index));
}

// The scroll bars stay off because the position is kept as a Row in top_ and moved by ScrollTo,
// not as a scroll bar value.
MemoWidget::MemoWidget(QWidget* owner) : QAbstractScrollArea(owner), model_(kBoundaries) {
  // Runs for each memo built, so it has to bear being called again.
  InstallMemoAccessibility();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and composed text would not
  // arrive.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  // The viewport's background is filled in this colour before paintEvent, which itself draws only
  // text, selection and caret.
  viewport()->setBackgroundRole(QPalette::Base);
}

// Starts a batch: AddLine calls follow, then one EndLines. The view, the accessibility clients and
// the Changed signal hear of the lines only at EndLines, so a long batch costs one repaint
// request.
void MemoWidget::BeginLines() {
  model_.BeginLines();
}

void MemoWidget::AddLine(QLatin1String line) {
  // The bytes are handed on as Latin-1, one character each, not as UTF-8.
  model_.AddLine(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
}

// Ends the batch. Layouts of the lines before added.from stay good, since appending leaves their
// text alone. The view scrolls only if the caret went along to the new end; otherwise the reader's
// place is kept.
void MemoWidget::EndLines() {
  const AddedLines added = model_.EndLines();
  // The first line may have taken an empty last line's place.
  layouts_.erase(added.from.line);
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(OffsetOf(added.from)),
                                        TextBetween(added.from, model_.End()));
    QAccessible::updateAccessibility(&inserted);
  }
  if (added.caret_followed) {
    CaretMoved();
  } else {
    viewport()->update();
  }
  emit Changed();
}

QStringList MemoWidget::DisplayLines() const {
  QStringList shown;
  ForEachDisplayLine([&](const QString& line) { shown.append(line); });
  return shown;
}

// Wraps each line in a layout of its own instead of calling LayoutOf, so a walk through a long
// text neither fills nor empties layouts_. The pieces are the ones on screen, as font and width
// are the same. An empty text hands over nothing.
void MemoWidget::ForEachDisplayLine(const std::function<void(const QString& line)>& take) const {
  const qsizetype count = model_.Lines().Count();
  for (qsizetype i = 0; i < count; ++i) {
    const QString text = StoredLine(i);
    if (i == count - 1 && text.isEmpty()) break;  // the empty line after a final break
    QTextLayout layout(text, font());
    Wrap(layout, WrapWidth());
    for (int piece = 0; piece < layout.lineCount(); ++piece) {
      const QTextLine line = layout.lineAt(piece);
      take(text.mid(line.textStart(), line.textLength()));
    }
  }
}

void MemoWidget::setPlainText(const QString& text) {
  // The old text must be fetched before SetText replaces it; the copy is made only when an
  // accessibility client will be told of it.
  const QString before = QAccessible::isActive() ? toPlainText() : QString();
  model_.SetText(View(text));
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this, 0, before, text);
    QAccessible::updateAccessibility(&update);
  }
  layouts_.clear();
  top_ = {};
  viewport()->update();
  emit Changed();
}

QString MemoWidget::toPlainText() const {
  return TextBetween({}, model_.End());
}

void MemoWidget::clear() {
  setPlainText(QString());
}

void MemoWidget::MoveCaretToEnd() {
  MoveCaret(model_.End(), false);
}

void MemoWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const TextPosition start = model_.SelectionStart();
  const TextPosition end = model_.SelectionEnd();
  const TextPosition caret = model_.Caret();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < model_.Lines().Count() && y < viewport()->height(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    const int first = i == top_.line ? top_.piece : 0;
    // Where piece 0 of this line would lie, so that piece `first` lands at y. With rows 16 high
    // and top_.piece 2, that piece has y 32 in its layout, so the origin is 4 - 32 = -28 and piece
    // 2 is drawn at 4.
    const qreal origin = y - (layout.lineCount() > 0 ? layout.lineAt(first).y() : 0);
    QList<QTextLayout::FormatRange> selections;
    if (model_.HasSelection() && start.line <= i && i <= end.line) {
      const qsizetype from = i == start.line ? start.column : 0;
      // A selected line break shows as a selected space after the line.
      const qsizetype to = i == end.line ? end.column : layout.text().size() + 1;
      selections.append({static_cast<int>(from), static_cast<int>(to - from), selected});
    }
    layout.draw(&painter, QPointF(kMargin, origin), selections);
    if (i == caret.line && caret_shown_ && hasFocus()) {
      layout.drawCursor(&painter, QPointF(kMargin, origin), static_cast<int>(caret.column));
    }
    // Counted from the origin, not from y, because the bounding height includes the pieces
    // scrolled off above: five rows of 16 from origin -28 end at 52, three rows below the margin.
    y = origin + layout.boundingRect().height();
  }
}

void MemoWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutChanged();
}

// Each Select sequence shares the branch of its MoveTo twin, and `select` tells them apart by the
// Shift key. The caret and its row are taken before anything moves, so the branches may scroll
// first and still count from the old place.
void MemoWidget::keyPressEvent(QKeyEvent* event) {
  const bool select = event->modifiers().testFlag(Qt::ShiftModifier);
  const TextPosition caret = model_.Caret();
  const Row row = RowOf(caret);
  const auto to_row = [&](qsizetype rows) {
    // Up and Down aim for the x at which the run of row moves began, so passing a short line does
    // not pull the caret to the left for good.
    const qreal x = wanted_x_ >= 0 ? wanted_x_ : CaretX();
    const Row target = Step(row, rows);
    const QTextLine line = LayoutOf(target.line).lineAt(target.piece);
    MoveCaret({target.line, line.isValid() ? line.xToCursor(x) : 0}, select);
    // MoveCaret has just reset wanted_x_ through CaretMoved, so it must be stored after that call,
    // not before.
    wanted_x_ = x;
  };
  const auto piece = [&](bool end) {
    const QTextLayout& layout = LayoutOf(caret.line);
    const QTextLine line = layout.lineAt(row.piece);
    if (!line.isValid()) return TextPosition{caret.line, 0};
    if (!end) return TextPosition{caret.line, line.textStart()};
    // The end of a wrapped piece is before the space it wraps at.
    const bool wrapped = row.piece + 1 < layout.lineCount() && line.textLength() > 0;
    // With a piece "hello " starting at column 0, the end is 5. Column 6 already belongs to the
    // next piece, and the caret would show at the start of the row below. The length check above
    // keeps an empty piece from going back a column.
    return TextPosition{caret.line, line.textStart() + line.textLength() - (wrapped ? 1 : 0)};
  };

  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::Cut)) {
    Cut();
  } else if (event->matches(QKeySequence::Paste)) {
    Paste();
  } else if (event->matches(QKeySequence::Undo)) {
    Edited(model_.Undo());
  } else if (event->matches(QKeySequence::Redo)) {
    Edited(model_.Redo());
  } else if (event->matches(QKeySequence::MoveToNextChar) ||
             event->matches(QKeySequence::SelectNextChar)) {
    MoveCaret(model_.Next(caret), select);
  } else if (event->matches(QKeySequence::MoveToPreviousChar) ||
             event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCaret(model_.Previous(caret), select);
  } else if (event->matches(QKeySequence::MoveToNextWord) ||
             event->matches(QKeySequence::SelectNextWord)) {
    MoveCaret(model_.NextWord(caret), select);
  } else if (event->matches(QKeySequence::MoveToPreviousWord) ||
             event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCaret(model_.PreviousWord(caret), select);
  } else if (event->matches(QKeySequence::MoveToNextLine) ||
             event->matches(QKeySequence::SelectNextLine)) {
    to_row(1);
  } else if (event->matches(QKeySequence::MoveToPreviousLine) ||
             event->matches(QKeySequence::SelectPreviousLine)) {
    to_row(-1);
  } else if (event->matches(QKeySequence::MoveToNextPage) ||
             event->matches(QKeySequence::SelectNextPage)) {
    // View and caret move by the same number of rows, so the caret keeps its height on the screen
    // unless one of them meets the end of the text. The scroll comes first; otherwise ShowCaret
    // would move the view on its own account.
    ScrollTo(Step(top_, VisibleRows()));
    to_row(VisibleRows());
  } else if (event->matches(QKeySequence::MoveToPreviousPage) ||
             event->matches(QKeySequence::SelectPreviousPage)) {
    ScrollTo(Step(top_, -VisibleRows()));
    to_row(-VisibleRows());
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfLine)) {
    MoveCaret(piece(false), select);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfLine)) {
    MoveCaret(piece(true), select);
  } else if (event->matches(QKeySequence::MoveToStartOfDocument) ||
             event->matches(QKeySequence::SelectStartOfDocument)) {
    MoveCaret({}, select);
  } else if (event->matches(QKeySequence::MoveToEndOfDocument) ||
             event->matches(QKeySequence::SelectEndOfDocument)) {
    MoveCaret(model_.End(), select);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    Edited(model_.DeleteTo(model_.PreviousWord(caret)));
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    Edited(model_.DeleteTo(model_.NextWord(caret)));
  } else if (event->matches(QKeySequence::Delete)) {
    Edited(model_.DeleteTo(model_.Next(caret)));
  } else if (event->key() == Qt::Key_Backspace &&
             (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
    Edited(model_.DeleteTo(model_.Previous(caret)));
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    // The Return key's own text is a control character, which the isPrint test below would turn
    // away, so the break is given here.
    Type(QStringLiteral("\n"));
  } else if (!event->text().isEmpty() && event->text().front().isPrint()) {
    // Comes after the shortcuts, so a key that matches one of them is not typed as well. Keys
    // without printable text, such as Escape, are ignored below and go on to the parent widget.
    Type(event->text());
  } else {
    event->ignore();
    return;
  }
  event->accept();
}

void MemoWidget::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text reaches the model; an event that carries just text still being composed
  // changes nothing.
  if (!event->commitString().isEmpty()) Type(event->commitString());
  event->accept();
}

void MemoWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  MoveCaret(PositionAt(event->position().toPoint()),
            event->modifiers().testFlag(Qt::ShiftModifier));
}

void MemoWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!event->buttons().testFlag(Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging beyond the top or bottom scrolls the text that way.
  if (point.y() < 0) ScrollTo(Step(top_, -1));
  if (point.y() >= viewport()->height()) ScrollTo(Step(top_, 1));
  // Asked for after the scroll, so the position is that of the text now under the pointer. Above
  // the viewport PositionAt gives the top row, so the selection grows along with the scrolling.
  MoveCaret(PositionAt(point), true);
}

void MemoWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Selects the word under the pointer.
  const TextRange word = model_.WordAt(PositionAt(event->position().toPoint()));
  // The first move sets the fixed end of the selection, the second extends it and leaves the caret
  // after the word.
  MoveCaret(word.from, false);
  MoveCaret(word.to, true);
}

void MemoWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The edit menu of QPlainTextEdit, with its shortcuts shown.
  QMenu menu(this);
  const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled,
                       const std::function<void()>& action) {
    QAction* item = menu.addAction(tr(text), action);
    item->setShortcut(key);
    item->setEnabled(enabled);
  };
  add("&Undo", QKeySequence::Undo, model_.CanUndo(), [this] { Edited(model_.Undo()); });
  add("&Redo", QKeySequence::Redo, model_.CanRedo(), [this] { Edited(model_.Redo()); });
  menu.addSeparator();
  add("Cu&t", QKeySequence::Cut, model_.HasSelection(), [this] { Cut(); });
  add("&Copy", QKeySequence::Copy, model_.HasSelection(), [this] { Copy(); });
  add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
      [this] { Paste(); });
  // Typing nothing over the selection removes it, as Cut does after copying.
  add("Delete", QKeySequence::Delete, model_.HasSelection(), [this] { Type(QString()); });
  menu.addSeparator();
  add("Select All", QKeySequence::SelectAll, true, [this] { SelectAll(); });
  if (!menu_items_.empty()) menu.addSeparator();
  for (const MenuItem& item : menu_items_) {
    menu.addAction(item.caption, item.action)->setShortcut(item.shortcut);
  }
  // Blocks until the menu closes, so the local menu outlives the actions run from it.
  menu.exec(event->globalPos());
}

void MemoWidget::AddMenuItem(const QString& caption, const QKeySequence& shortcut,
                             std::function<void()> action) {
  menu_items_.push_back({caption, shortcut, std::move(action)});
}

void MemoWidget::wheelEvent(QWheelEvent* event) {
  // Collects the small deltas of touchpads until they make a step of 120: three of 50 give 150,
  // which is one step and a rest of 30. Division and remainder both round towards zero, so turning
  // the other way works alike.
  wheel_rest_ += event->angleDelta().y();
  const int steps = wheel_rest_ / QWheelEvent::DefaultDeltasPerStep;
  wheel_rest_ %= QWheelEvent::DefaultDeltasPerStep;
  // A positive delta means towards the start of the text, hence the minus sign.
  ScrollTo(Step(top_, -static_cast<qsizetype>(steps) * QApplication::wheelScrollLines()));
  event->accept();
}

void MemoWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void MemoWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  // Takes the caret off the screen, as paintEvent draws it only with the focus.
  viewport()->update();
}

void MemoWidget::timerEvent(QTimerEvent* event) {
  // The scroll area may have timers of its own; those must reach it.
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caret_shown_ = !caret_shown_;
  viewport()->update();
}

void MemoWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) LayoutChanged();
}

// Lays a line out on first use and keeps the result. The reference is good only until the next
// call, which may empty layouts_, so callers finish with one layout before asking for another.
const QTextLayout& MemoWidget::LayoutOf(qsizetype line) const {
  auto& kept = layouts_[line];
  if (!kept) {
    if (layouts_.size() > kLayoutsKept) {
      // The lookup above has already added an empty entry, so this happens when the 513th line is
      // asked for. Clearing also destroys the entry `kept` refers to, hence the fresh call, which
      // finds room at once.
      layouts_.clear();
      return LayoutOf(line);
    }
    kept = std::make_unique<QTextLayout>(StoredLine(line), font());
    Wrap(*kept, WrapWidth());
  }
  return *kept;
}

qreal MemoWidget::WrapWidth() const {
  // QPlainTextEdit wraps at its viewport's width less the margins; a
  // viewport without width wraps nothing.
  const int width = viewport()->width();
  // A viewport 400 wide gives 392, the margin being taken off on both sides.
  return width > 0 ? width - 2 * kMargin : std::numeric_limits<int>::max();
}

// Counts whole rows only, each taken as one line spacing high: a viewport of 100 with a spacing of
// 16 gives (100 - 4) / 16 = 6. It is at least 1, so paging always moves and `1 - VisibleRows()` is
// never positive.
int MemoWidget::VisibleRows() const {
  const qreal height = QFontMetricsF(font()).lineSpacing();
  return std::max(1, static_cast<int>((viewport()->height() - kMargin) / height));
}

MemoWidget::Row MemoWidget::RowOf(TextPosition position) const {
  const QTextLine line =
      LayoutOf(position.line).lineForTextPosition(static_cast<int>(position.column));
  return {position.line, line.isValid() ? line.lineNumber() : 0};
}

MemoWidget::Row MemoWidget::Step(Row row, qsizetype count) const {
  // A layout without lines still counts as one row, as it does in RowOf and LastTop.
  const auto pieces = [this](qsizetype line) { return std::max(1, LayoutOf(line).lineCount()); };
  while (count > 0) {
    const int rest = pieces(row.line) - 1 - row.piece;
    if (count <= rest) return {row.line, row.piece + static_cast<int>(count)};
    if (row.line + 1 == model_.Lines().Count()) return {row.line, row.piece + rest};
    count -= rest + 1;
    row = {row.line + 1, 0};
  }
  while (count < 0) {
    if (-count <= row.piece) return {row.line, row.piece + static_cast<int>(count)};
    if (row.line == 0) return {};
    count += row.piece + 1;
    row = {row.line - 1, pieces(row.line - 1) - 1};
  }
  return row;
}

MemoWidget::Row MemoWidget::LastTop() const {
  const qsizetype last = model_.Lines().Count() - 1;
  return Step({last, std::max(1, LayoutOf(last).lineCount()) - 1}, 1 - VisibleRows());
}

// Takes the first row whose lower edge is below the point, so a point in the top margin or above
// the viewport gives the top row, and one below the text gives its end.
TextPosition MemoWidget::PositionAt(QPoint point) const {
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < model_.Lines().Count(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    for (int piece = i == top_.line ? top_.piece : 0; piece < layout.lineCount(); ++piece) {
      const QTextLine line = layout.lineAt(piece);
      y += line.height();
      if (point.y() < y) return {i, line.xToCursor(point.x() - kMargin)};
    }
    // The row height is added to y inside the test, and only for a layout without lines, whose
    // height the loop above did not count.
    if (layout.lineCount() == 0 && point.y() < (y += QFontMetricsF(font()).lineSpacing())) {
      return {i, 0};
    }
  }
  return model_.End();
}

// Walks down from top_ with the same origins as paintEvent. The result is an empty rectangle if
// the character's line is not reached or its piece is scrolled off above the top row.
QRect MemoWidget::CharacterRect(TextPosition position) const {
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < model_.Lines().Count() && y < viewport()->height(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    const int first = i == top_.line ? top_.piece : 0;
    const qreal origin = y - (layout.lineCount() > 0 ? layout.lineAt(first).y() : 0);
    if (i == position.line) {
      const QTextLine line = layout.lineForTextPosition(static_cast<int>(position.column));
      if (!line.isValid() || line.lineNumber() < first) return {};
      const int column = static_cast<int>(position.column);
      const qreal left = line.cursorToX(column);
      // At the end of the line there is no character to measure, so the rectangle is one pixel
      // wide.
      const qreal right = column < layout.text().size() ? line.cursorToX(column + 1) : left + 1;
      return QRectF(kMargin + left, origin + line.y(), right - left, line.height()).toRect();
    }
    y = origin + layout.boundingRect().height();
  }
  return {};
}

qsizetype MemoWidget::OffsetOf(TextPosition position) const {
  return model_.Lines().Start(position.line) + position.column;
}

// The reverse of OffsetOf. A negative offset gives the start of the text, and one beyond its
// line's last character, such as on the break, gives the end of that line.
TextPosition MemoWidget::PositionOf(qsizetype offset) const {
  const qsizetype line = model_.Lines().LineAt(std::max<qsizetype>(0, offset));
  const qsizetype column = offset - model_.Lines().Start(line);
  return {line, std::clamp<qsizetype>(column, 0, StoredLine(line).size())};
}

// Measured within the layout, without the margin, which is what xToCursor takes in keyPressEvent.
qreal MemoWidget::CaretX() const {
  const TextPosition caret = model_.Caret();
  const QTextLayout& layout = LayoutOf(caret.line);
  const QTextLine line = layout.lineForTextPosition(static_cast<int>(caret.column));
  return line.isValid() ? line.cursorToX(static_cast<int>(caret.column)) : 0;
}

void MemoWidget::ScrollTo(Row top) {
  // Held between the first row and LastTop, so callers may pass a row beyond either end.
  top_ = std::max(Row{}, std::min(top, LastTop()));
  viewport()->update();
}

// Scrolls no further than needed: a caret above the view becomes its top row, one below it the
// last whole row. With the top at row 10 and six rows visible, a caret on row 16 moves the top to
// 11.
void MemoWidget::ShowCaret() {
  const Row caret = RowOf(model_.Caret());
  if (caret < top_) {
    ScrollTo(caret);
  } else if (Step(top_, VisibleRows() - 1) < caret) {
    ScrollTo(Step(caret, 1 - VisibleRows()));
  }
}

void MemoWidget::LayoutChanged() {
  layouts_.clear();
  // The top line stays where it was, but may now wrap into fewer pieces: piece 4 of a line that
  // has only three left becomes piece 2. The layouts are dropped first, so the count is the new
  // one.
  top_.piece = std::min(top_.piece, std::max(1, LayoutOf(top_.line).lineCount()) - 1);
  viewport()->update();
}

QString MemoWidget::TextBetween(TextPosition from, TextPosition to) const {
  return QString::fromStdU16String(model_.TextBetween(from, to));
}

// Brings the view in line with a change the model has already made; without a change nothing
// happens and Changed is not emitted. Changed comes last, when scroll position and caret fit the
// new text.
void MemoWidget::Edited(const std::optional<TextChange>& change) {
  if (!change) return;
  layouts_.clear();
  if (top_.line >= model_.Lines().Count()) top_ = {model_.Lines().Count() - 1, 0};
  top_.piece = std::min(top_.piece, std::max(1, LayoutOf(top_.line).lineCount()) - 1);
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this, static_cast<int>(OffsetOf(change->at)),
                                      QStringView(change->removed).toString(),
                                      QStringView(change->inserted).toString());
    QAccessible::updateAccessibility(&update);
  }
  CaretMoved();
  emit Changed();
}

void MemoWidget::Type(const QString& text) {
  Edited(model_.Type(View(text)));
}

void MemoWidget::Cut() {
  // Copying has to come first, since Type removes the selection. Without a selection Copy leaves
  // the clipboard as it was.
  Copy();
  Type(QString());
}

void MemoWidget::Copy() const {
  if (model_.HasSelection()) {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(model_.SelectedText()));
  }
}

void MemoWidget::Paste() {
  // The clipboard's text is a temporary that lives to the end of this statement, long enough for
  // the view of it; a view stored in a variable would outlast its text.
  Edited(model_.Paste(View(QGuiApplication::clipboard()->text())));
}

void MemoWidget::SelectAll() {
  model_.SelectAll();
  CaretMoved();
}

void MemoWidget::MoveCaret(TextPosition position, bool select) {
  model_.MoveCaret(position, select);
  CaretMoved();
}

// The common end of edits and caret moves. Layouts and top_ must already fit the text, as
// ShowCaret measures with them. Forgetting wanted_x_ here makes the next Up or Down start from the
// caret's new x.
void MemoWidget::CaretMoved() {
  wanted_x_ = -1;
  ShowCaret();
  RestartBlink();
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(OffsetOf(model_.Caret())));
    QAccessible::updateAccessibility(&moved);
  }
}

void MemoWidget::RestartBlink() {
  // Shows the caret at once, so it stays visible while it is being moved.
  caret_shown_ = true;
  // The flash time covers both phases, shown and hidden: 1000 ms toggles the caret every 500. A
  // time of zero or less means no blinking, and the caret stays shown.
  const int interval = QApplication::cursorFlashTime() / 2;
  if (interval > 0 && hasFocus()) {
    blink_.start(interval, this);
  } else {
    blink_.stop();
  }
}
