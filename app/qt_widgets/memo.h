#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/memo_model.h"

/// The multi-line memo: editable, wrapped at its width, without scroll bars;
/// Tab moves the focus on instead of inserting a tab character. Its text and
/// its editing are a MemoModel's; it lays out only the lines it shows, so
/// that a log of millions of lines costs little more than its characters.
/// Lines wrap as a QPlainTextEdit of the same width and font wraps them.
class MemoWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit MemoWidget(QWidget* owner);

  /// Lines added between BeginLines() and EndLines() go after the memo's
  /// last line and reach the view as one change, however many they are.
  /// They are no edit of the user's: the undo history ends there. A caret
  /// at the end stays at the end, showing the newest line; elsewhere it
  /// stays where it is, so that the user can read and scroll meanwhile.
  void BeginLines();
  void AddLine(QLatin1String line);
  void EndLines();
  /// The lines as shown: a wrapped text line gives one line per wrapped
  /// piece; an empty line after a final line break is no line.
  QStringList DisplayLines() const;
  /// Calls `take` with each display line in turn, holding no more than one.
  void ForEachDisplayLine(const std::function<void(const QString& line)>& take) const;

  void setPlainText(const QString& text);
  QString toPlainText() const;
  void clear();
  /// The text lines; an empty memo has one, as has a memo of one line.
  int blockCount() const { return static_cast<int>(model_.Lines().Count()); }
  QString Line(qsizetype index) const { return StoredLine(index); }
  TextPosition Caret() const { return model_.Caret(); }
  /// Puts the caret after the last character and shows it.
  void MoveCaretToEnd();
  /// Adds an entry to the context menu, after the editing entries, with
  /// `shortcut` shown beside it.
  void AddMenuItem(const QString& caption, const QKeySequence& shortcut,
                   std::function<void()> action);

 signals:
  /// The text changed, by the user or by the program.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString StoredLine(qsizetype index) const;
  friend class MemoAccessible;

  /// A display line: a wrapped piece of a text line.
  struct Row {
    qsizetype line = 0;
    int piece = 0;

    friend auto operator<=>(const Row&, const Row&) = default;
  };

  const QTextLayout& LayoutOf(qsizetype line) const;
  qreal WrapWidth() const;
  int VisibleRows() const;
  Row RowOf(TextPosition position) const;
  /// The row `count` rows after (or before, when negative) `row`, stopping
  /// at the first and the last.
  Row Step(Row row, qsizetype count) const;
  Row LastTop() const;
  TextPosition PositionAt(QPoint point) const;
  /// Where `position` stands in the viewport, one character wide; empty
  /// when it is not shown.
  QRect CharacterRect(TextPosition position) const;
  /// The accessibility's character offsets in the text.
  qsizetype OffsetOf(TextPosition position) const;
  TextPosition PositionOf(qsizetype offset) const;
  qreal CaretX() const;
  void ScrollTo(Row top);
  void ShowCaret();
  void LayoutChanged();

  QString TextBetween(TextPosition from, TextPosition to) const;
  /// Shows what an edit of the model changed, if anything, and tells the
  /// screen reader and the form.
  void Edited(const std::optional<TextChange>& change);
  /// Replaces the selection by `text` as an edit of the user's.
  void Type(const QString& text);
  void Cut();
  void Copy() const;
  void Paste();
  void SelectAll();
  void MoveCaret(TextPosition position, bool select);
  /// Shows the caret where the model has put it.
  void CaretMoved();
  void RestartBlink();

  MemoModel model_;
  qreal wanted_x_ = -1;  // kept by moves up and down; negative: the caret's own
  Row top_;
  int wheel_rest_ = 0;  // of the wheel's angle, below one step
  bool caret_shown_ = false;
  QBasicTimer blink_;
  struct MenuItem {
    QString caption;
    QKeySequence shortcut;
    std::function<void()> action;
  };
  std::vector<MenuItem> menu_items_;  // after the editing entries
  // The layouts of the lines last shown; made again after any change.
  mutable std::map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
};
