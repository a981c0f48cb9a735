/*
 * Answers Qt's accessibility queries about a memo by passing them on to the widget, keeping no
 * text, caret or selection of its own. Incoming character offsets go through PositionOf, outgoing
 * ones through OffsetOf, and changes of caret or selection through MoveCaret. The factory at the
 * end creates the interface once InstallMemoAccessibility has registered it.
 */
#include "qt_widgets/memo_accessible.h"

#include <mutex>

#include "qt_widgets/memo.h"

MemoAccessible::MemoAccessible(MemoWidget* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText) {}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The text interface is the second base class, at its own address within the object: the cast
  // must come before the pointer turns into void*, or Qt would call through the wrong base.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

void MemoAccessible::selection(int selection_index, int* start_offset, int* end_offset) const {
  *start_offset = *end_offset = 0;
  // At most one selection exists, at index 0; for another index, or with nothing selected, both
  // offsets stay 0.
  if (selection_index != 0 || !Memo().model_.HasSelection()) return;
  *start_offset = static_cast<int>(Memo().OffsetOf(Memo().model_.SelectionStart()));
  *end_offset = static_cast<int>(Memo().OffsetOf(Memo().model_.SelectionEnd()));
}

int MemoAccessible::selectionCount() const {
  return Memo().model_.HasSelection() ? 1 : 0;
}

void MemoAccessible::addSelection(int start_offset, int end_offset) {
  setSelection(0, start_offset, end_offset);
}

void MemoAccessible::removeSelection(int selection_index) {
  // Moving the caret to where it stands, without selecting, drops the selection.
  if (selection_index == 0) Memo().MoveCaret(Memo().model_.Caret(), false);
}

void MemoAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
  if (selection_index != 0) return;
  // The first move sets the fixed end and the second extends from it, so their order matters:
  // offsets 2 and 5 leave the caret at 5.
  Memo().MoveCaret(Memo().PositionOf(start_offset), false);
  Memo().MoveCaret(Memo().PositionOf(end_offset), true);
}

int MemoAccessible::cursorPosition() const {
  return static_cast<int>(Memo().OffsetOf(Memo().model_.Caret()));
}

void MemoAccessible::setCursorPosition(int position) {
  Memo().MoveCaret(Memo().PositionOf(position), false);
}

QString MemoAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return Memo().toPlainText();
  return QAccessibleWidget::text(kind);
}

QString MemoAccessible::text(int start_offset, int end_offset) const {
  return Memo().TextBetween(Memo().PositionOf(start_offset), Memo().PositionOf(end_offset));
}

int MemoAccessible::characterCount() const {
  return static_cast<int>(Memo().OffsetOf(Memo().model_.End()));
}

QRect MemoAccessible::characterRect(int offset) const {
  const QRect shown = Memo().CharacterRect(Memo().PositionOf(offset));
  if (shown.isEmpty()) return {};
  return QRect(Memo().viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint in_viewport = Memo().viewport()->mapFromGlobal(point);
  // The point comes in screen coordinates; -1 tells the caller that it lies outside the visible
  // text area.
  if (!Memo().viewport()->rect().contains(in_viewport)) return -1;
  return static_cast<int>(Memo().OffsetOf(Memo().PositionAt(in_viewport)));
}

void MemoAccessible::scrollToSubstring(int start_index, int /*end_index*/) {
  Memo().ScrollTo(Memo().RowOf(Memo().PositionOf(start_index)));
}

QString MemoAccessible::attributes(int /*offset*/, int* start_offset, int* end_offset) const {
  // One font and colour throughout: no attributes of their own.
  *start_offset = 0;
  *end_offset = characterCount();
  return {};
}

MemoWidget& MemoAccessible::Memo() const {
  return *static_cast<MemoWidget*>(widget());
}

namespace {

// Qt asks with the object's class name and then those of its base classes, so classes derived from
// MemoWidget are served too; nullptr leaves the object to other factories.
QAccessibleInterface* MemoAccessibleFor(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("MemoWidget") && object != nullptr && object->isWidgetType()) {
    return new MemoAccessible(static_cast<MemoWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallMemoAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(MemoAccessibleFor); });
}
