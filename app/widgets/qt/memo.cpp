/*
 * Shows and edits lines of text in a scroll area that draws and scrolls itself by rows. Keys,
 * mouse, input methods and the menu end in a few methods: Type, Undo and Redo change the text
 * through Replace, and MoveCaret moves the caret, scrolls it into view and notifies accessibility.
 * Painting and hit testing start at top_, the viewport's top row, and measure with layouts that
 * LayoutOf keeps by line number, so a change that shifts or reshapes lines must drop them. Added
 * lines come as a batch: BeginLines, AddLine for each, then EndLines.
 */
#include "widgets/qt/memo.h"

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

#include "widgets/qt/memo_accessible.h"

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
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  // createLine hands out pieces until the text is used up; each is set below the last, so that
  // line.y() later tells how far down a piece lies.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
}

/// `text` placed at `at` ends here.
TextPosition After(TextPosition at, const QString& text) {
  // Text "ab\ncde" placed at {2, 5} ends at {3, 3}; without a break only the column moves.
  const qsizetype last_break = text.lastIndexOf(QLatin1Char('\n'));
  if (last_break < 0) return {at.line, at.column + text.size()};
  return {at.line + text.count(QLatin1Char('\n')), text.size() - last_break - 1};
}

/// Pasted text with its line breaks as the memo keeps them.
QString WithLineFeeds(QString text) {
  // CR LF has to go first: replacing lone CRs before it would turn each pair into two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

// The store's lines of `text`, split at its line breaks.
std::vector<std::u16string> StorableLines(const QString& text) {
  std::vector<std::u16string> lines;
  // The split keeps empty parts, so empty text gives one empty line, the least LineStore::Replace
  // takes.
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    lines.push_back(line.toString().toStdU16String());
  }
  return lines;
}

}  // namespace

QString MemoWidget::StoredLine(qsizetype index) const {
  return QString::fromStdU16String(lines_.Line(index));
}

MemoWidget::MemoWidget(QWidget* owner) : QAbstractScrollArea(owner) {
  InstallMemoAccessibility();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
}

void MemoWidget::BeginLines() {
  // Added lines are no edit of the user's: they cannot be undone, and the
  // positions of the user's edits before them would no longer hold.
  undo_.clear();
  redo_.clear();
  typing_ = false;
  follows_end_ = caret_ == End() && !HasSelection();
  added_from_ = End();
  adding_first_ = true;
}

void MemoWidget::AddLine(QLatin1String line) {
  // A memo that is empty or ends with a line break has an empty last line,
  // which takes the first new line.
  const qsizetype last = lines_.Count() - 1;
  if (adding_first_ && StoredLine(last).isEmpty()) {
    lines_.Replace(last, 1, {QString(line).toStdU16String()});
    // The layout kept for this line was made from its empty text; an appended line has a new
    // number and so none to drop.
    layouts_.erase(last);
  } else {
    lines_.Append(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
  }
  adding_first_ = false;
}

void MemoWidget::EndLines() {
  adding_first_ = false;
  if (QAccessible::isActive()) {
    // The inserted text is read back from the store. After a last line "ab" it starts with a line
    // break, as the batch began at the end of that line; after an empty one it does not.
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(OffsetOf(added_from_)),
                                        TextBetween(added_from_, End()));
    QAccessible::updateAccessibility(&inserted);
  }
  if (follows_end_) {
    MoveCaretToEnd();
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

// Wraps the lines anew in layouts of its own, so a walk over a long text leaves the layouts kept
// for the screen alone. An empty memo gives no lines at all.
void MemoWidget::ForEachDisplayLine(const std::function<void(const QString& line)>& take) const {
  const qsizetype count = lines_.Count();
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
  SetText(text);
  caret_ = anchor_ = {};
  top_ = {};
  viewport()->update();
  emit Changed();
}

QString MemoWidget::toPlainText() const {
  return TextBetween({}, End());
}

void MemoWidget::clear() {
  setPlainText(QString());
}

void MemoWidget::MoveCaretToEnd() {
  MoveCaret(End(), false);
}

void MemoWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const TextPosition start = SelectionStart();
  const TextPosition end = SelectionEnd();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < lines_.Count() && y < viewport()->height(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    const int first = i == top_.line ? top_.piece : 0;
    // The height at which the whole line's layout would start so that piece `first` lands at y.
    // With rows 16 high and piece 2 on top, origin is 4 - 32 = -28.
    const qreal origin = y - (layout.lineCount() > 0 ? layout.lineAt(first).y() : 0);
    QList<QTextLayout::FormatRange> selections;
    if (HasSelection() && start.line <= i && i <= end.line) {
      // A line of 5 characters selected from column 2 on into the next line gives the range 2 to
      // 6, the last place being its break.
      const qsizetype from = i == start.line ? start.column : 0;
      // A selected line break shows as a selected space after the line.
      const qsizetype to = i == end.line ? end.column : layout.text().size() + 1;
      selections.append({static_cast<int>(from), static_cast<int>(to - from), selected});
    }
    layout.draw(&painter, QPointF(kMargin, origin), selections);
    if (i == caret_.line && caret_shown_ && hasFocus()) {
      layout.drawCursor(&painter, QPointF(kMargin, origin), static_cast<int>(caret_.column));
    }
    y = origin + layout.boundingRect().height();
  }
}

void MemoWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutChanged();
}

void MemoWidget::keyPressEvent(QKeyEvent* event) {
  const bool select = event->modifiers().testFlag(Qt::ShiftModifier);
  const Row row = RowOf(caret_);
  const auto to_row = [&](qsizetype rows) {
    // Moving up or down aims at the x where the run of such moves began, so passing a short line
    // does not pull the caret left for good. MoveCaret resets wanted_x_, so it is set again
    // afterwards.
    const qreal x = wanted_x_ >= 0 ? wanted_x_ : CaretX();
    const Row target = Step(row, rows);
    const QTextLine line = LayoutOf(target.line).lineAt(target.piece);
    MoveCaret({target.line, line.isValid() ? line.xToCursor(x) : 0}, select);
    wanted_x_ = x;
  };
  const auto piece = [&](bool end) {
    const QTextLayout& layout = LayoutOf(caret_.line);
    const QTextLine line = layout.lineAt(row.piece);
    if (!line.isValid()) return TextPosition{caret_.line, 0};
    if (!end) return TextPosition{caret_.line, line.textStart()};
    // The end of a wrapped piece is before the space it wraps at.
    const bool wrapped = row.piece + 1 < layout.lineCount() && line.textLength() > 0;
    // For "hello world" wrapped after the space, the first piece has start 0 and length 6, so the
    // end is 5; position 6 already belongs to the row below.
    return TextPosition{caret_.line, line.textStart() + line.textLength() - (wrapped ? 1 : 0)};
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
    Undo();
  } else if (event->matches(QKeySequence::Redo)) {
    Redo();
  } else if (event->matches(QKeySequence::MoveToNextChar) ||
             event->matches(QKeySequence::SelectNextChar)) {
    MoveCaret(Next(caret_), select);
  } else if (event->matches(QKeySequence::MoveToPreviousChar) ||
             event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCaret(Previous(caret_), select);
  } else if (event->matches(QKeySequence::MoveToNextWord) ||
             event->matches(QKeySequence::SelectNextWord)) {
    MoveCaret(NextWord(caret_), select);
  } else if (event->matches(QKeySequence::MoveToPreviousWord) ||
             event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCaret(PreviousWord(caret_), select);
  } else if (event->matches(QKeySequence::MoveToNextLine) ||
             event->matches(QKeySequence::SelectNextLine)) {
    to_row(1);
  } else if (event->matches(QKeySequence::MoveToPreviousLine) ||
             event->matches(QKeySequence::SelectPreviousLine)) {
    to_row(-1);
  } else if (event->matches(QKeySequence::MoveToNextPage) ||
             event->matches(QKeySequence::SelectNextPage)) {
    // Text and caret move by the same number of rows, so the caret keeps its height on the screen
    // unless an end of the text stops one of them.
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
    MoveCaret(End(), select);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // The delete keys select what they are to remove and leave the rest to Type. At the very start
    // of the text the anchor equals the caret and Type does nothing.
    if (!HasSelection()) anchor_ = PreviousWord(caret_);
    Type(QString());
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!HasSelection()) anchor_ = NextWord(caret_);
    Type(QString());
  } else if (event->matches(QKeySequence::Delete)) {
    if (!HasSelection()) anchor_ = Next(caret_);
    Type(QString());
  } else if (event->key() == Qt::Key_Backspace &&
             (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
    if (!HasSelection()) anchor_ = Previous(caret_);
    Type(QString());
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    Type(QStringLiteral("\n"));
  } else if (!event->text().isEmpty() && event->text().front().isPrint()) {
    // Comes last, so that key sequences are taken before their text; control characters are not
    // printable and fall through to ignore().
    Type(event->text());
  } else {
    event->ignore();
    return;
  }
  event->accept();
}

void MemoWidget::inputMethodEvent(QInputMethodEvent* event) {
  // A commit replaces the selection like a typed key; one longer than a code unit makes an undo
  // step of its own.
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
  // PositionAt measures from top_, so the scrolling has to come first.
  MoveCaret(PositionAt(point), true);
}

void MemoWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Selects the word under the pointer.
  const TextPosition at = PositionAt(event->position().toPoint());
  const QString text = StoredLine(at.line);
  qsizetype start = at.column;
  qsizetype end = at.column;
  while (start > 0 && text[start - 1].isLetterOrNumber()) --start;
  while (end < text.size() && text[end].isLetterOrNumber()) ++end;
  // The first move sets the anchor at the word's start, the second stretches the selection to its
  // end. With no letter or digit on either side both positions are the same and nothing is
  // selected.
  MoveCaret({at.line, start}, false);
  MoveCaret({at.line, end}, true);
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
  add("&Undo", QKeySequence::Undo, !undo_.empty(), [this] { Undo(); });
  add("&Redo", QKeySequence::Redo, !redo_.empty(), [this] { Redo(); });
  menu.addSeparator();
  add("Cu&t", QKeySequence::Cut, HasSelection(), [this] { Cut(); });
  add("&Copy", QKeySequence::Copy, HasSelection(), [this] { Copy(); });
  add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
      [this] { Paste(); });
  add("Delete", QKeySequence::Delete, HasSelection(), [this] { Type(QString()); });
  menu.addSeparator();
  add("Select All", QKeySequence::SelectAll, true, [this] { SelectAll(); });
  if (!menu_items_.empty()) menu.addSeparator();
  for (const MenuItem& item : menu_items_) {
    menu.addAction(item.caption, item.action)->setShortcut(item.shortcut);
  }
  menu.exec(event->globalPos());
}

void MemoWidget::AddMenuItem(const QString& caption, const QKeySequence& shortcut,
                             std::function<void()> action) {
  menu_items_.push_back({caption, shortcut, std::move(action)});
}

void MemoWidget::wheelEvent(QWheelEvent* event) {
  // Small deltas of fine wheels and touchpads add up until a full step is reached: three deltas of
  // 50 make 150, which is one step of 120 with 30 left over. Division and remainder both go
  // towards zero, so it works the same in either direction.
  wheel_rest_ += event->angleDelta().y();
  const int steps = wheel_rest_ / QWheelEvent::DefaultDeltasPerStep;
  wheel_rest_ %= QWheelEvent::DefaultDeltasPerStep;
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
  // paintEvent draws the caret only with the focus, so a repaint takes it away.
  viewport()->update();
}

void MemoWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caret_shown_ = !caret_shown_;
  viewport()->update();
}

void MemoWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) LayoutChanged();
}

// Makes the layout of a line on first use and keeps it. The reference holds only until the layouts
// are dropped, which a later call for another line may do.
const QTextLayout& MemoWidget::LayoutOf(qsizetype line) const {
  auto& kept = layouts_[line];
  if (!kept) {
    // The entry just made by layouts_[line] counts already, so 512 stay and the 513th empties the
    // map. `kept` is gone with it, hence the fresh call, which finds room.
    if (layouts_.size() > kLayoutsKept) {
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
  return width > 0 ? width - 2 * kMargin : std::numeric_limits<int>::max();
}

int MemoWidget::VisibleRows() const {
  const qreal height = QFontMetricsF(font()).lineSpacing();
  // Counts rows that fit whole: (100 - 4) / 16 gives 6. The least is 1, so that the page keys have
  // a row to go by even in a very low viewport.
  return std::max(1, static_cast<int>((viewport()->height() - kMargin) / height));
}

MemoWidget::Row MemoWidget::RowOf(TextPosition position) const {
  const QTextLine line =
      LayoutOf(position.line).lineForTextPosition(static_cast<int>(position.column));
  return {position.line, line.isValid() ? line.lineNumber() : 0};
}

MemoWidget::Row MemoWidget::Step(Row row, qsizetype count) const {
  const auto pieces = [this](qsizetype line) { return std::max(1, LayoutOf(line).lineCount()); };
  while (count > 0) {
    const int rest = pieces(row.line) - 1 - row.piece;
    if (count <= rest) return {row.line, row.piece + static_cast<int>(count)};
    if (row.line + 1 == lines_.Count()) return {row.line, row.piece + rest};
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

// The top row that puts the last row of the text at the bottom of the viewport: VisibleRows() - 1
// rows above it, or the first row when the text is shorter.
MemoWidget::Row MemoWidget::LastTop() const {
  const qsizetype last = lines_.Count() - 1;
  return Step({last, std::max(1, LayoutOf(last).lineCount()) - 1}, 1 - VisibleRows());
}

// Adds up row heights from the top row until one reaches below the point. A point above the first
// row counts as in it, one below all rows gives the end of the text.
TextPosition MemoWidget::PositionAt(QPoint point) const {
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < lines_.Count(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    for (int piece = i == top_.line ? top_.piece : 0; piece < layout.lineCount(); ++piece) {
      const QTextLine line = layout.lineAt(piece);
      y += line.height();
      if (point.y() < y) return {i, line.xToCursor(point.x() - kMargin)};
    }
    if (layout.lineCount() == 0 && point.y() < (y += QFontMetricsF(font()).lineSpacing())) {
      return {i, 0};
    }
  }
  return End();
}

QRect MemoWidget::CharacterRect(TextPosition position) const {
  qreal y = kMargin;
  for (qsizetype i = top_.line; i < lines_.Count() && y < viewport()->height(); ++i) {
    const QTextLayout& layout = LayoutOf(i);
    const int first = i == top_.line ? top_.piece : 0;
    const qreal origin = y - (layout.lineCount() > 0 ? layout.lineAt(first).y() : 0);
    if (i == position.line) {
      const QTextLine line = layout.lineForTextPosition(static_cast<int>(position.column));
      // Pieces above the top row are not on the screen; a line before top_.line is never reached
      // and gives the empty rectangle at the end.
      if (!line.isValid() || line.lineNumber() < first) return {};
      const int column = static_cast<int>(position.column);
      const qreal left = line.cursorToX(column);
      // At the line's end there is no next character to measure to, so the rectangle is 1 wide.
      const qreal right = column < layout.text().size() ? line.cursorToX(column + 1) : left + 1;
      return QRectF(kMargin + left, origin + line.y(), right - left, line.height()).toRect();
    }
    y = origin + layout.boundingRect().height();
  }
  return {};
}

qsizetype MemoWidget::OffsetOf(TextPosition position) const {
  return lines_.Start(position.line) + position.column;
}

// Takes any offset: for "ab" and "c", offset 2 gives {0, 2}, 3 gives {1, 0}, 99 gives {1, 1} and
// -5 gives {0, 0}.
TextPosition MemoWidget::PositionOf(qsizetype offset) const {
  const qsizetype line = lines_.LineAt(std::max<qsizetype>(0, offset));
  const qsizetype column = offset - lines_.Start(line);
  return {line, std::clamp<qsizetype>(column, 0, StoredLine(line).size())};
}

qreal MemoWidget::CaretX() const {
  const QTextLayout& layout = LayoutOf(caret_.line);
  const QTextLine line = layout.lineForTextPosition(static_cast<int>(caret_.column));
  return line.isValid() ? line.cursorToX(static_cast<int>(caret_.column)) : 0;
}

void MemoWidget::ScrollTo(Row top) {
  top_ = std::max(Row{}, std::min(top, LastTop()));
  viewport()->update();
}

// Scrolls no further than needed: a caret above the view becomes the top row, one below it the
// last whole row.
void MemoWidget::ShowCaret() {
  const Row caret = RowOf(caret_);
  if (caret < top_) {
    ScrollTo(caret);
  } else if (Step(top_, VisibleRows() - 1) < caret) {
    ScrollTo(Step(caret, 1 - VisibleRows()));
  }
}

void MemoWidget::LayoutChanged() {
  layouts_.clear();
  // A wider viewport may leave the top line fewer pieces than top_.piece counts on.
  top_.piece = std::min(top_.piece, std::max(1, LayoutOf(top_.line).lineCount()) - 1);
  viewport()->update();
}

QString MemoWidget::TextBetween(TextPosition from, TextPosition to) const {
  if (from.line == to.line) return StoredLine(from.line).mid(from.column, to.column - from.column);
  QString text = StoredLine(from.line).mid(from.column);
  for (qsizetype i = from.line + 1; i < to.line; ++i) {
    text += QLatin1Char('\n');
    text += StoredLine(i);
  }
  text += QLatin1Char('\n');
  text += StoredLine(to.line).left(to.column);
  return text;
}

TextPosition MemoWidget::Replace(TextPosition from, TextPosition to, const QString& text) {
  // Read before the lines change, and only copied when accessibility is active.
  const QString removed = QAccessible::isActive() ? TextBetween(from, to) : QString();
  const QString joined =
      StoredLine(from.line).left(from.column) + text + StoredLine(to.line).mid(to.column);
  lines_.Replace(from.line, to.line - from.line + 1, StorableLines(joined));
  // Line numbers after the edit may have shifted, and layouts are kept by number.
  layouts_.clear();
  // Has to come before LayoutOf, which needs a line that exists.
  if (top_.line >= lines_.Count()) top_ = {lines_.Count() - 1, 0};
  top_.piece = std::min(top_.piece, std::max(1, LayoutOf(top_.line).lineCount()) - 1);
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this, static_cast<int>(OffsetOf(from)), removed, text);
    QAccessible::updateAccessibility(&update);
  }
  return After(from, text);
}

void MemoWidget::Type(const QString& text) {
  const TextPosition from = SelectionStart();
  const TextPosition to = SelectionEnd();
  if (from == to && text.isEmpty()) return;
  const QString removed = TextBetween(from, to);
  // Typing one character after another is one step to undo, as in
  // QPlainTextEdit.
  const bool typed = removed.isEmpty() && text.size() == 1 && text != QLatin1String("\n");
  // Characters typed at {0, 0} and {0, 1} become the one edit "ab". A line break, a paste of
  // several characters or typing over a selection starts a new edit, and so does the character
  // typed after it.
  const bool joins =
      typed && typing_ && !undo_.empty() && After(undo_.back().at, undo_.back().inserted) == from;
  const TextPosition end = Replace(from, to, text);
  if (joins) {
    undo_.back().inserted += text;
  } else {
    undo_.push_back({from, removed, text});
  }
  redo_.clear();
  MoveCaret(end, false);
  typing_ = typed;
  emit Changed();
}

void MemoWidget::Undo() {
  if (undo_.empty()) return;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  // Puts `removed` back over the stretch that `inserted` fills now; After finds where that ends.
  // The caret lands behind the restored text.
  MoveCaret(Replace(edit.at, After(edit.at, edit.inserted), edit.removed), false);
  redo_.push_back(std::move(edit));
  emit Changed();
}

void MemoWidget::Redo() {
  if (redo_.empty()) return;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  MoveCaret(Replace(edit.at, After(edit.at, edit.removed), edit.inserted), false);
  undo_.push_back(std::move(edit));
  emit Changed();
}

void MemoWidget::Cut() {
  // Without a selection neither call does anything, so the clipboard keeps its text.
  Copy();
  Type(QString());
}

void MemoWidget::Copy() const {
  if (HasSelection()) {
    QGuiApplication::clipboard()->setText(TextBetween(SelectionStart(), SelectionEnd()));
  }
}

void MemoWidget::Paste() {
  Type(WithLineFeeds(QGuiApplication::clipboard()->text()));
}

void MemoWidget::SelectAll() {
  anchor_ = {};
  MoveCaret(End(), true);
}

// Leaves the caret, the anchor and the top row to the caller; setPlainText resets them right
// after, as they may point past the new text.
void MemoWidget::SetText(const QString& text) {
  const QString before = QAccessible::isActive() ? toPlainText() : QString();
  lines_.Replace(0, lines_.Count(), StorableLines(text));
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this, 0, before, text);
    QAccessible::updateAccessibility(&update);
  }
  layouts_.clear();
  undo_.clear();
  redo_.clear();
  typing_ = false;
}

// Clears wanted_x_ and typing_ on every move; to_row and Type, which need them to last, set them
// again after the call. `position` must lie in the text, as ShowCaret lays out its line at once.
void MemoWidget::MoveCaret(TextPosition position, bool select) {
  caret_ = position;
  if (!select) anchor_ = position;
  wanted_x_ = -1;
  typing_ = false;
  ShowCaret();
  RestartBlink();
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(OffsetOf(caret_)));
    QAccessible::updateAccessibility(&moved);
  }
}

TextPosition MemoWidget::End() const {
  const qsizetype last = lines_.Count() - 1;
  return {last, StoredLine(last).size()};
}

TextPosition MemoWidget::Next(TextPosition position) const {
  const QTextLayout& layout = LayoutOf(position.line);
  if (position.column < layout.text().size()) {
    return {position.line, layout.nextCursorPosition(static_cast<int>(position.column))};
  }
  if (position.line + 1 < lines_.Count()) return {position.line + 1, 0};
  return position;
}

TextPosition MemoWidget::Previous(TextPosition position) const {
  if (position.column > 0) {
    return {position.line,
            LayoutOf(position.line).previousCursorPosition(static_cast<int>(position.column))};
  }
  if (position.line > 0) return {position.line - 1, StoredLine(position.line - 1).size()};
  return position;
}

TextPosition MemoWidget::NextWord(TextPosition position) const {
  const QTextLayout& layout = LayoutOf(position.line);
  if (position.column < layout.text().size()) {
    return {position.line,
            layout.nextCursorPosition(static_cast<int>(position.column), QTextLayout::SkipWords)};
  }
  return Next(position);
}

TextPosition MemoWidget::PreviousWord(TextPosition position) const {
  // At column 0 there is no word left on the line, so it goes to the end of the line above.
  if (position.column == 0) return Previous(position);
  return {position.line,
          LayoutOf(position.line)
              .previousCursorPosition(static_cast<int>(position.column), QTextLayout::SkipWords)};
}

void MemoWidget::RestartBlink() {
  caret_shown_ = true;
  // The flash time covers on and off together: 1000 ms toggles the caret every 500. With 0 or less
  // it stays on without blinking.
  const int interval = QApplication::cursorFlashTime() / 2;
  if (interval > 0 && hasFocus()) {
    blink_.start(interval, this);
  } else {
    blink_.stop();
  }
}
