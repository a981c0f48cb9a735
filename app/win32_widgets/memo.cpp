// The log memo: a window of its own over a MemoModel, which holds the text
// and does the editing. It lays out only the lines it shows (GDI measures
// them; a few hundred layouts are kept), wraps them at its width, and has no
// scroll bars: the wheel and the keys scroll.

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

#include "widgets/memo_model.h"
#include "win32_widgets/controls.h"
#include "win32_widgets/memo_layout.h"

namespace win32 {
namespace {

// The text stands this far inside the window, and wraps this far before its
// right edge.
constexpr int kMargin = 4;
// When this many are kept, LayoutOf drops them all and begins again, rather than seeking out the
// oldest.
constexpr std::size_t kLayoutsKept = 512;

/// A display line: a wrapped piece of a text line.
struct Row {
  std::ptrdiff_t line = 0;
  int piece = 0;
  // Compares the line first and then the piece, by the order of declaration, so a smaller row
  // stands higher in the text: {2, 5} comes before {3, 0}. Scrolling and finding the caret rest on
  // this order.
  friend auto operator<=>(const Row&, const Row&) = default;
};

// wchar_t has 16 bits on Windows, so here and in ToWide the units are copied one for one and
// surrogate pairs stay whole.
std::u16string ToU16(std::wstring_view text) {
  return {text.begin(), text.end()};
}

std::wstring ToWide(std::u16string_view text) {
  return {text.begin(), text.end()};
}

bool IsWordCharacter(char16_t c) {
  return IsCharAlphaNumericW(static_cast<wchar_t>(c)) != FALSE || c == u'_';
}

/// Characters and words as the system's edit control goes over them: a
/// UTF-16 unit a character; a word is a run of letters, digits and
/// underscores, or of other characters but spaces, with the spaces after it.
class Win32TextBoundaries final : public TextBoundaries {
 public:
  // Neither this nor PreviousCharacter looks at the line, so the caller must deal with the line's
  // two ends itself.
  std::ptrdiff_t NextCharacter(std::u16string_view /*line*/, std::ptrdiff_t column) const override {
    return column + 1;
  }
  std::ptrdiff_t PreviousCharacter(std::u16string_view /*line*/,
                                   std::ptrdiff_t column) const override {
    return column - 1;
  }
  // In "ab, cd" column 0 goes to 2, where the comma starts a run of its own, and column 2 goes to
  // 4, past the comma and its space. The character at the column is read at once, so the column
  // must lie before the line's end.
  std::ptrdiff_t NextWord(std::u16string_view line, std::ptrdiff_t column) const override {
    const auto size = static_cast<std::ptrdiff_t>(line.size());
    const bool word = IsWordCharacter(line[Index(column)]);
    while (column < size && line[Index(column)] != u' ' &&
           IsWordCharacter(line[Index(column)]) == word) {
      ++column;
    }
    while (column < size && line[Index(column)] == u' ') ++column;
    return column;
  }
  // Goes over spaces first and then the run before them: in "ab, cd" column 6 goes to 4, then 4 to
  // 2, then 2 to 0. Only spaces before the column bring it to 0.
  std::ptrdiff_t PreviousWord(std::u16string_view line, std::ptrdiff_t column) const override {
    while (column > 0 && line[Index(column - 1)] == u' ') --column;
    if (column == 0) return 0;
    const bool word = IsWordCharacter(line[Index(column - 1)]);
    while (column > 0 && line[Index(column - 1)] != u' ' &&
           IsWordCharacter(line[Index(column - 1)]) == word) {
      --column;
    }
    return column;
  }
  bool InWord(char16_t c) const override { return IsWordCharacter(c); }

 private:
  static std::size_t Index(std::ptrdiff_t column) { return static_cast<std::size_t>(column); }
};

// It has no state, so one serves all memos.
const Win32TextBoundaries kBoundaries;

// Input arrives in Message and becomes calls on the model. A change goes through Edited, which
// drops the layouts and keeps top_ within the text, then through CaretMoved, which scrolls to the
// caret and asks for a repaint; Paint draws from top_ down. Rows are found by stepping from a
// known row, so the cost follows the distance and not the length of the text. Positions are
// computed from Count() - 1 in places, so the model must hold at least one line even when empty.
class Memo final : public ControlPart<WSMemo>, public Window {
 public:
  explicit Memo(Form& form) : ControlPart(form), model_(kBoundaries) {
    Create(L"VelmaroMemo", CS_DBLCLKS, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE,
           form.hwnd());
    SetWindow(hwnd());
    // Sends WM_SETFONT to the window just made, and Message stores the font; until then
    // CurrentFont falls back to a stock font.
    form.Adopt(hwnd());
  }

  TSize PreferredSize() const override { return {200, 100}; }

  void BeginLines() override { model_.BeginLines(); }
  void AddLine(std::string_view latin1_line) override { model_.AddLine(latin1_line); }

  void EndLines() override {
    const AddedLines added = model_.EndLines();
    // The first line may have taken an empty last line's place.
    layouts_.erase(added.from.line);
    // When the caret went along with the new lines the view scrolls to it; otherwise the view
    // stays where the reader has scrolled it.
    if (added.caret_followed) {
      CaretMoved();
    } else {
      Update();
    }
  }

  void SetText(std::string_view text) override {
    model_.SetText(WithLineFeeds(ToU16(Wide(text))));
    // The layouts and the top row belong to the old text and must go before Update, which looks
    // for the caret's row by both.
    layouts_.clear();
    top_ = {};
    Update();
  }

  std::string Text() const override { return Utf8(ToWide(model_.TextBetween({}, model_.End()))); }
  void Clear() override { SetText({}); }
  std::ptrdiff_t LineCount() const override { return model_.Lines().Count(); }
  std::string Line(std::ptrdiff_t index) const override {
    return Utf8(ToWide(model_.Lines().Line(index)));
  }

  void ForEachDisplayLine(const std::function<void(std::string_view line)>& take) const override {
    const std::ptrdiff_t count = model_.Lines().Count();
    // One device context for all the lines: a log of millions is saved
    // through here.
    HDC dc = GetDC(hwnd());
    const HGDIOBJ old = SelectObject(dc, CurrentFont());
    // Its destructor puts the old font back and releases the device context on each way out, also
    // when `take` throws.
    struct Release {
      HWND window;
      HDC dc;
      HGDIOBJ old;
      ~Release() {
        SelectObject(dc, old);
        ReleaseDC(window, dc);
      }
    } const release{hwnd(), dc, old};
    for (std::ptrdiff_t i = 0; i < count; ++i) {
      // Measured directly and not through LayoutOf, so that going over a long text does not push
      // out the layouts of the lines shown.
      const LineLayout layout = Measure(dc, model_.Lines().Line(i));
      if (i == count - 1 && layout.text.empty()) break;  // the empty line after a final break
      for (int piece = 0; piece < layout.Pieces(); ++piece) {
        const std::ptrdiff_t start = layout.starts[static_cast<std::size_t>(piece)];
        take(Utf8(ToWide(std::u16string_view(layout.text)
                             .substr(static_cast<std::size_t>(start),
                                     static_cast<std::size_t>(layout.PieceEnd(piece) - start)))));
      }
    }
  }

  void MoveCaretToEnd() override { MoveCaret(model_.End(), false); }
  void AddMenuItem(std::string_view caption, std::string_view shortcut,
                   TNotifyEvent action) override {
    // The menu shows the shortcut after a tab, right-aligned, as its own
    // entries show theirs.
    std::wstring text = Wide(caption);
    if (!shortcut.empty()) text += L'\t' + Wide(shortcut);
    added_items_.push_back({std::move(text), std::move(action)});
  }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_SETFONT:
        // Borrowed: the form owns the font and deletes it, so the memo does not.
        font_ = CarriedIn<HFONT>(wparam);
        LayoutChanged();
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_SIZE:
        LayoutChanged();
        return 0;
      case WM_ERASEBKGND:
        // Claims the erasing as done, since Paint covers the whole client area; a separate erase
        // would flicker.
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_GETDLGCODE:
        // Characters, Enter and the arrows are the memo's; Tab and Escape
        // the dialog manager's.
        if (lparam != 0) {
          // The message being asked about comes along here. Claiming it for Enter keeps the dialog
          // manager from pressing the default button with it.
          const MSG& asked = *CarriedIn<const MSG*>(lparam);
          if ((asked.message == WM_KEYDOWN || asked.message == WM_CHAR) &&
              asked.wParam == VK_RETURN) {
            return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTMESSAGE;
          }
        }
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
      case WM_SETFOCUS:
        // There is one caret for the thread's windows, so it is made when the focus comes and
        // destroyed when it goes. A new caret starts hidden and is placed before it is shown.
        CreateCaret(hwnd(), nullptr, 1, RowHeight());
        PlaceCaret();
        ShowCaret(hwnd());
        // The selection is painted only while the memo has the focus, so gaining the focus and
        // losing it both need a repaint.
        Update();
        return 0;
      case WM_KILLFOCUS:
        DestroyCaret();
        Update();
        return 0;
      case WM_KEYDOWN:
        if (KeyDown(static_cast<UINT>(wparam))) return 0;
        break;
      case WM_CHAR:
        Character(static_cast<char16_t>(wparam));
        return 0;
      case WM_LBUTTONDOWN:
        ::SetFocus(hwnd());
        // With the mouse captured, a drag that leaves the window still sends its moves here.
        SetCapture(hwnd());
        MoveCaret(PositionAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)), (wparam & MK_SHIFT) != 0);
        return 0;
      case WM_MOUSEMOVE:
        if ((wparam & MK_LBUTTON) != 0 && GetCapture() == hwnd()) {
          // The macro keeps the sign, so a place above the window is negative. Each move out there
          // scrolls by one row, and the selection then reaches to the row that came into view.
          const int y = GET_Y_LPARAM(lparam);
          // Dragging beyond the top or bottom scrolls the text that way.
          if (y < 0) ScrollTo(Step(top_, -1));
          if (y >= ClientHeight()) ScrollTo(Step(top_, 1));
          MoveCaret(PositionAt(GET_X_LPARAM(lparam), y), true);
        }
        return 0;
      case WM_LBUTTONUP:
        if (GetCapture() == hwnd()) ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK:
        SelectWordAt(PositionAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return 0;
      case WM_MOUSEWHEEL: {
        // Fine wheels turn by less than a notch, so the rest is carried over: three turns of 50
        // give 50, 100 and 150, and the last makes one step of 120 and leaves 30. The rest keeps
        // its sign for turns the other way.
        wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wparam);
        const int steps = wheel_rest_ / WHEEL_DELTA;
        wheel_rest_ %= WHEEL_DELTA;
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        if (lines == WHEEL_PAGESCROLL) lines = static_cast<UINT>(VisibleRows());
        // A turn away from the user is positive and goes towards the start, hence the minus.
        ScrollTo(Step(top_, -static_cast<std::ptrdiff_t>(steps) * lines));
        return 0;
      }
      case WM_CONTEXTMENU:
        EditMenu(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
      default:
        break;
    }
    return Window::Message(message, wparam, lparam);
  }

 private:
  // Starts at 1 because the menu returns 0 when nothing was chosen. Added item i has the id
  // kFirstAdded + i, so kFirstAdded must stay last.
  enum MenuItem : UINT { kUndo = 1, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll, kFirstAdded };

  /// An entry of the form's in the menu, after the memo's own.
  struct AddedItem {
    std::wstring text;
    TNotifyEvent action;
  };

  // --- layout ---------------------------------------------------------

  int RowHeight() const {
    if (row_height_ == 0) {
      HDC dc = GetDC(hwnd());
      const HGDIOBJ old = SelectObject(dc, CurrentFont());
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(hwnd(), dc);
      // At least 1, as the height is a divisor in VisibleRows and PositionAt and the step of the
      // loops down the window, which would not move on with 0.
      row_height_ = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    }
    return row_height_;
  }

  HGDIOBJ CurrentFont() const {
    return font_ != nullptr ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT);
  }

  int ClientWidth() const {
    RECT client{};
    GetClientRect(hwnd(), &client);
    return client.right;
  }
  int ClientHeight() const {
    RECT client{};
    GetClientRect(hwnd(), &client);
    return client.bottom;
  }

  int WrapWidth() const {
    // A window without width wraps nothing.
    const int width = ClientWidth();
    // A window 200 wide wraps at 192; one of 8 or less takes the huge width.
    return width > 2 * kMargin ? width - 2 * kMargin : INT_MAX / 2;
  }

  /// `text` laid out in the font selected into `dc`.
  LineLayout Measure(HDC dc, std::u16string text) const {
    LineLayout layout;
    layout.text = std::move(text);
    layout.right.resize(layout.text.size());
    if (!layout.text.empty()) {
      SIZE size{};
      // Fills right[i] with the distance from the line's start to the right edge of character i:
      // widths of 7, 7 and 3 give 7, 14 and 17. The width limit of 0 has no effect, since no count
      // of fitting characters is asked for.
      GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(layout.text.data()),
                            static_cast<int>(layout.text.size()), 0, nullptr, layout.right.data(),
                            &size);
    }
    layout.starts = WrapPieces(layout.text, layout.right, WrapWidth());
    return layout;
  }

  // The reference holds only until a call for a line not yet kept, as that may clear the map.
  // Callers therefore finish with one layout before they step to another row.
  const LineLayout& LayoutOf(std::ptrdiff_t line) const {
    const auto kept = layouts_.find(line);
    if (kept != layouts_.end()) return kept->second;
    if (layouts_.size() >= kLayoutsKept) layouts_.clear();
    HDC dc = GetDC(hwnd());
    const HGDIOBJ old = SelectObject(dc, CurrentFont());
    LineLayout layout = Measure(dc, model_.Lines().Line(line));
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    return layouts_.emplace(line, std::move(layout)).first->second;
  }

  // A part of a row at the bottom does not count: a height of 100 with rows of 13 gives 96 / 13 =
  // 7. A window too low for one row still counts as one, so that paging moves.
  int VisibleRows() const { return std::max(1, (ClientHeight() - kMargin) / RowHeight()); }

  Row RowOf(TextPosition position) const {
    return {position.line, LayoutOf(position.line).PieceOf(position.column)};
  }

  /// The row `count` rows after (or before, when negative) `row`, stopping
  /// at the first and the last.
  Row Step(Row row, std::ptrdiff_t count) const {
    while (count > 0) {
      const int rest = LayoutOf(row.line).Pieces() - 1 - row.piece;
      if (count <= rest) return {row.line, row.piece + static_cast<int>(count)};
      if (row.line + 1 == model_.Lines().Count()) return {row.line, row.piece + rest};
      count -= rest + 1;
      row = {row.line + 1, 0};
    }
    while (count < 0) {
      if (-count <= row.piece) return {row.line, row.piece + static_cast<int>(count)};
      if (row.line == 0) return {};
      count += row.piece + 1;
      row = {row.line - 1, LayoutOf(row.line - 1).Pieces() - 1};
    }
    return row;
  }

  // The top row that puts the text's last row at the bottom of the window: with 7 rows visible, 6
  // before the last. A text shorter than the window gives its first row.
  Row LastTop() const {
    const std::ptrdiff_t last = model_.Lines().Count() - 1;
    return Step({last, LayoutOf(last).Pieces() - 1}, 1 - VisibleRows());
  }

  // A place above the window gives the row before the top one, and one below the text gives the
  // last row, as Step stops there. The few pixels of the upper margin belong to the top row.
  TextPosition PositionAt(int x, int y) const {
    Row row = top_;
    if (y >= kMargin) {
      row = Step(top_, (y - kMargin) / RowHeight());
    } else if (y < 0) {
      row = Step(top_, -1);
    }
    const LineLayout& layout = LayoutOf(row.line);
    return {row.line, layout.ColumnAt(row.piece, x - kMargin)};
  }

  /// The caret's place in the window, or none when its row is not shown.
  std::optional<POINT> CaretPoint() const {
    const Row caret = RowOf(model_.Caret());
    if (caret < top_) return std::nullopt;
    int y = kMargin;
    // Walks down from the top row until the window ends or Step returns the same row, which means
    // the text has ended.
    for (Row row = top_; y < ClientHeight(); y += RowHeight()) {
      if (row == caret) {
        const LineLayout& layout = LayoutOf(caret.line);
        const int left = layout.X(layout.starts[static_cast<std::size_t>(caret.piece)]);
        // X counts from the start of the text line, so the start of the piece is taken off: a
        // caret at 200 in a piece that starts at 180 stands at 4 + 20 = 24.
        return POINT{kMargin + layout.X(model_.Caret().column) - left, y};
      }
      const Row next = Step(row, 1);
      if (next == row) break;
      row = next;
    }
    return std::nullopt;
  }

  // Counted from the piece's start without the margin, the same measure PositionAt hands to
  // ColumnAt, so MoveRows can use it for another row.
  int CaretX() const {
    const TextPosition caret = model_.Caret();
    const LineLayout& layout = LayoutOf(caret.line);
    const int piece = layout.PieceOf(caret.column);
    return layout.X(caret.column) - layout.X(layout.starts[static_cast<std::size_t>(piece)]);
  }

  void PlaceCaret() const {
    // Without the focus the memo has no caret, and the call would move another window's.
    if (GetFocus() != hwnd()) return;
    const std::optional<POINT> point = CaretPoint();
    // A caret whose row is not shown is put outside the window instead of being hidden, which
    // would have to be matched by a later ShowCaret.
    SetCaretPos(point ? point->x : -100, point ? point->y : -100);
  }

  void ScrollTo(Row top) {
    // Limited to the last top first and to the first row after, so the result lies between the
    // two.
    top_ = std::max(Row{}, std::min(top, LastTop()));
    Update();
  }

  // Scrolls no further than needed: a caret above the view becomes its top row, and one below it
  // becomes the bottom row, VisibleRows() - 1 after the new top.
  void ShowCaretRow() {
    const Row caret = RowOf(model_.Caret());
    if (caret < top_) {
      ScrollTo(caret);
    } else if (Step(top_, VisibleRows() - 1) < caret) {
      ScrollTo(Step(caret, 1 - VisibleRows()));
    }
  }

  void LayoutChanged() {
    layouts_.clear();
    // Reset before the caret is made below, whose height is measured again through RowHeight.
    row_height_ = 0;
    // A wider window or a smaller font can leave the top line with fewer pieces than before.
    top_.piece = std::min(top_.piece, LayoutOf(top_.line).Pieces() - 1);
    if (GetFocus() == hwnd()) {
      // A caret's height is fixed when it is made, so a new font needs a new caret.
      DestroyCaret();
      CreateCaret(hwnd(), nullptr, 1, RowHeight());
      ShowCaret(hwnd());
    }
    Update();
  }

  void Update() {
    // No erasing is asked for, since Paint fills the whole client area itself.
    InvalidateRect(hwnd(), nullptr, FALSE);
    PlaceCaret();
  }

  // --- painting ---------------------------------------------------------

  void Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(hwnd(), &paint);
    RECT client{};
    GetClientRect(hwnd(), &client);
    // Drawn off screen first: the text does not flicker as it scrolls.
    HDC dc = CreateCompatibleDC(target);
    // Made to match the window's context, because a fresh memory context holds a monochrome bitmap
    // and one made to match that would be monochrome too. A size of 0 would give the same, hence
    // the at least 1.
    HBITMAP bitmap =
        CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    const HGDIOBJ old_font = SelectObject(dc, CurrentFont());
    const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const TextPosition start = model_.SelectionStart();
    const TextPosition end = model_.SelectionEnd();
    const bool selecting = model_.HasSelection() && GetFocus() == hwnd();
    int y = kMargin;
    Row row = top_;
    while (y < client.bottom) {
      const LineLayout& layout = LayoutOf(row.line);
      const std::ptrdiff_t from = layout.starts[static_cast<std::size_t>(row.piece)];
      const std::ptrdiff_t to = layout.PieceEnd(row.piece);
      // Where column 0 of the whole line would stand, so that left + X(column) is right for this
      // piece: one that starts at 180 gives -176, and a column at 200 is drawn at 24.
      const int left = kMargin - layout.X(from);
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      ExtTextOutW(dc, kMargin, y, 0, nullptr,
                  reinterpret_cast<const wchar_t*>(layout.text.data() + from),
                  static_cast<UINT>(to - from), nullptr);
      if (selecting && start.line <= row.line && row.line <= end.line) {
        // The part of the selection within this piece. For a piece of columns 10 to 20 and a
        // selection from 4 to 15 of the line, a is 10 and b is 15; a piece outside the selection
        // gets a not below b and is left as drawn.
        const std::ptrdiff_t a = std::max(from, row.line == start.line ? start.column : 0);
        // A selected line break shows as a selected space after the line.
        const bool last_piece = row.piece + 1 == layout.Pieces();
        const std::ptrdiff_t b = std::min(to, row.line == end.line ? end.column : to);
        const bool break_selected = last_piece && row.line < end.line;
        // With the break selected, an empty line or a selection starting at the line's end has a
        // equal to b, and just the narrow band for the break is drawn.
        if (a < b || (break_selected && a <= b)) {
          RECT band{left + layout.X(a), y, left + layout.X(b) + (break_selected ? 4 : 0),
                    y + RowHeight()};
          FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
          SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          // Drawn over the plain text and clipped to the band, so the characters on both sides
          // keep their ordinary colour.
          ExtTextOutW(dc, left + layout.X(a), y, ETO_CLIPPED, &band,
                      reinterpret_cast<const wchar_t*>(layout.text.data() + a),
                      static_cast<UINT>(b - a), nullptr);
        }
      }
      y += RowHeight();
      const Row next = Step(row, 1);
      if (next == row) break;
      row = next;
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before it can be deleted, so the old objects go back
    // first.
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(hwnd(), &paint);
  }

  // --- editing ------------------------------------------------------------

  /// Shows what an edit of the model changed, if anything.
  void Edited(const std::optional<TextChange>& change) {
    if (!change) return;
    // An edit can add or remove lines and so shift the numbers the layouts are kept by; they all
    // go.
    layouts_.clear();
    // The top row may have been in text now gone. It is brought back within the text before
    // CaretMoved, whose scrolling starts from it.
    if (top_.line >= model_.Lines().Count()) top_ = {model_.Lines().Count() - 1, 0};
    top_.piece = std::min(top_.piece, LayoutOf(top_.line).Pieces() - 1);
    CaretMoved();
  }

  void Copy() const {
    if (!model_.HasSelection()) return;
    // The clipboard's text has Windows' line ends.
    std::wstring text;
    for (const char16_t c : model_.SelectedText()) {
      // The model's single "\n" becomes "\r\n".
      if (c == u'\n') text += L'\r';
      text += static_cast<wchar_t>(c);
    }
    if (OpenClipboard(hwnd()) == FALSE) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
      GlobalUnlock(memory);
      // Once the clipboard has taken the memory the system owns it, and it must not be freed here;
      // if it was refused it is still the memo's to free.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    }
    CloseClipboard();
  }

  void Cut() {
    if (!model_.HasSelection()) return;
    Copy();
    // Typing nothing over the selection removes it; the menu's Delete does the same.
    Edited(model_.Type({}));
  }

  void Paste() {
    if (OpenClipboard(hwnd()) == FALSE) return;
    std::u16string text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(memory))) {
        // Copied up to the terminator while the memory is locked: it belongs to the clipboard and
        // may not be used after closing. The model is changed only once the clipboard is free
        // again.
        text = ToU16(wide);
        GlobalUnlock(memory);
      }
    }
    CloseClipboard();
    if (!text.empty()) Edited(model_.Paste(text));
  }

  void SelectAll() {
    model_.SelectAll();
    CaretMoved();
  }

  void SelectWordAt(TextPosition at) {
    const TextRange word = model_.WordAt(at);
    // The first move drops any old selection and sets its fixed end; the second stretches it,
    // leaving the caret at the word's end.
    MoveCaret(word.from, false);
    MoveCaret(word.to, true);
  }

  void MoveCaret(TextPosition position, bool select) {
    model_.MoveCaret(position, select);
    CaretMoved();
  }

  /// Shows the caret where the model has put it.
  void CaretMoved() {
    // Any move but one by rows forgets the wanted x; MoveRows sets it again after its own
    // MoveCaret has passed through here.
    wanted_x_ = -1;
    ShowCaretRow();
    Update();
  }

  /// The caret to the row `rows` away, as near as may be to the x it had.
  void MoveRows(std::ptrdiff_t rows, bool select) {
    // Going from a long row over a short one to another long one keeps the x of the first, though
    // the caret stood further left in between.
    const int x = wanted_x_ >= 0 ? wanted_x_ : CaretX();
    const Row target = Step(RowOf(model_.Caret()), rows);
    MoveCaret({target.line, LayoutOf(target.line).ColumnAt(target.piece, x)}, select);
    wanted_x_ = x;
  }

  /// Where the caret's piece starts or ends; the end of a wrapped piece is
  /// before the character it wraps at.
  TextPosition PieceEdge(bool end) const {
    const TextPosition caret = model_.Caret();
    const LineLayout& layout = LayoutOf(caret.line);
    const int piece = layout.PieceOf(caret.column);
    if (!end) return {caret.line, layout.starts[static_cast<std::size_t>(piece)]};
    const bool wrapped = piece + 1 < layout.Pieces();
    // The column where a wrapped piece ends is also the start of the next piece, and a caret there
    // would show one row down. With pieces of 0 to 10 and 10 to 18, End gives 9 in the first and
    // 18 in the second.
    return {caret.line, layout.PieceEnd(piece) - (wrapped ? 1 : 0)};
  }

  // True when the key was used; otherwise Message hands it on to the default handling.
  bool KeyDown(UINT key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const TextPosition caret = model_.Caret();
    // With Shift held as well, keys such as Ctrl+Shift+Left go on to the second switch, where
    // Control picks the word step and Shift extends the selection.
    if (control && !shift) {
      switch (key) {
        case 'A':
          SelectAll();
          return true;
        case 'C':
        case VK_INSERT:
          Copy();
          return true;
        case 'X':
          Cut();
          return true;
        case 'V':
          Paste();
          return true;
        case 'Z':
          Edited(model_.Undo());
          return true;
        case 'Y':
          Edited(model_.Redo());
          return true;
        default:
          break;
      }
    }
    if (control && shift && key == 'Z') {
      Edited(model_.Redo());
      return true;
    }
    switch (key) {
      case VK_LEFT:
        MoveCaret(control ? model_.PreviousWord(caret) : model_.Previous(caret), shift);
        return true;
      case VK_RIGHT:
        MoveCaret(control ? model_.NextWord(caret) : model_.Next(caret), shift);
        return true;
      case VK_UP:
        MoveRows(-1, shift);
        return true;
      case VK_DOWN:
        MoveRows(1, shift);
        return true;
      case VK_PRIOR:
        // The view is scrolled by a page before the caret moves by one, so the caret keeps its
        // place in the window. The move alone would scroll just far enough to show the caret at an
        // edge.
        ScrollTo(Step(top_, -VisibleRows()));
        MoveRows(-VisibleRows(), shift);
        return true;
      case VK_NEXT:
        ScrollTo(Step(top_, VisibleRows()));
        MoveRows(VisibleRows(), shift);
        return true;
      case VK_HOME:
        MoveCaret(control ? TextPosition{} : PieceEdge(false), shift);
        return true;
      case VK_END:
        MoveCaret(control ? model_.End() : PieceEdge(true), shift);
        return true;
      case VK_DELETE:
        if (shift && !control) {
          Cut();
        } else {
          Edited(model_.DeleteTo(control ? model_.NextWord(caret) : model_.Next(caret)));
        }
        return true;
      case VK_INSERT:
        // Ctrl+Insert has been taken as copying above. Insert without Shift does nothing, as there
        // is no overwriting mode.
        if (shift && !control) Paste();
        return true;
      case VK_BACK:
        Edited(model_.DeleteTo(control ? model_.PreviousWord(caret) : model_.Previous(caret)));
        return true;
      default:
        return false;
    }
  }

  void Character(char16_t c) {
    // Enter comes as a carriage return and Ctrl+Enter as a line feed; both become the model's one
    // line break.
    if (c == u'\r' || c == u'\n') {
      Edited(model_.Type(u"\n"));
      return;
    }
    // Control characters came as keys (Ctrl+A, Backspace, ...).
    if (c < 0x20 || c == 0x7F) return;
    // A character beyond 16 bits comes as two messages: U+1F600 as D83D and then DE00. The first
    // half waits here so that both reach the model in one Type call.
    if (c >= 0xD800 && c < 0xDC00) {
      high_surrogate_ = c;  // its pair comes next
      return;
    }
    std::u16string text;
    if (c >= 0xDC00 && c < 0xE000 && high_surrogate_ != 0) text += high_surrogate_;
    // Cleared with whatever character comes, so that a half left without its pair does not join a
    // later one.
    high_surrogate_ = 0;
    text += c;
    Edited(model_.Type(text));
  }

  void EditMenu(int x, int y) {
    if (x == -1 && y == -1) {
      // From the keyboard: at the caret.
      const std::optional<POINT> caret = CaretPoint();
      POINT point = caret ? *caret : POINT{kMargin, kMargin};
      // The menu is placed in screen coordinates, which the mouse's message already carries; the
      // caret's place is in the window's.
      ClientToScreen(hwnd(), &point);
      x = point.x;
      y = point.y;
    }
    const bool clipboard_text = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    HMENU menu = CreatePopupMenu();
    const auto add = [&](UINT item, const wchar_t* text, bool enabled) {
      AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), item, text);
    };
    add(kUndo, L"&Undo\tCtrl+Z", model_.CanUndo());
    add(kRedo, L"&Redo\tCtrl+Y", model_.CanRedo());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(kCut, L"Cu&t\tCtrl+X", model_.HasSelection());
    add(kCopy, L"&Copy\tCtrl+C", model_.HasSelection());
    add(kPaste, L"&Paste\tCtrl+V", clipboard_text);
    add(kDelete, L"&Delete\tDel", model_.HasSelection());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(kSelectAll, L"Select &All\tCtrl+A", true);
    if (!added_items_.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < added_items_.size(); ++i) {
      add(kFirstAdded + static_cast<UINT>(i), added_items_[i].text.c_str(), true);
    }
    // TPM_RETURNCMD returns the chosen id instead of sending a WM_COMMAND, and 0 when the menu was
    // dismissed, which falls through to the default below without effect.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, hwnd(), nullptr));
    DestroyMenu(menu);
    switch (chosen) {
      case kUndo:
        Edited(model_.Undo());
        break;
      case kRedo:
        Edited(model_.Redo());
        break;
      case kCut:
        Cut();
        break;
      case kCopy:
        Copy();
        break;
      case kPaste:
        Paste();
        break;
      case kDelete:
        Edited(model_.Type({}));
        break;
      case kSelectAll:
        SelectAll();
        break;
      default:
        // The lower bound is checked first, as the unsigned subtraction would wrap for a smaller
        // id, such as the 0 of a dismissed menu.
        if (chosen >= kFirstAdded && chosen - kFirstAdded < added_items_.size() &&
            added_items_[chosen - kFirstAdded].action) {
          Application::HandleEvent(added_items_[chosen - kFirstAdded].action);
        }
        break;
    }
  }

  MemoModel model_;
  int wanted_x_ = -1;  // kept by moves up and down; negative: the caret's own
  // The first row shown. It must name a row that exists, so whatever changes the text or the
  // wrapping corrects it before the next use.
  Row top_;
  int wheel_rest_ = 0;  // of the wheel's turn, below one notch
  // The first half of a pair whose second has not come yet; 0 when none waits.
  char16_t high_surrogate_ = 0;
  HFONT font_ = nullptr;
  mutable int row_height_ = 0;  // 0: not measured since the font changed
  // The layouts of the lines last shown; made again after any change.
  mutable std::map<std::ptrdiff_t, LineLayout> layouts_;
  std::vector<AddedItem> added_items_;
};

}  // namespace
}  // namespace win32

namespace widget_set {

// The memo's window is made as a child of the form's, so the owner must already have its Form.
std::unique_ptr<WSMemo> CreateMemo(TForm& owner) {
  return std::make_unique<win32::Memo>(win32::FormOf(owner));
}

}  // namespace widget_set
