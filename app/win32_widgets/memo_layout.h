#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

/// A text line of the memo laid out at a width: where each character ends
/// and where each wrapped piece starts.
struct LineLayout {
  std::u16string text;
  std::vector<int> right;                 // right[i]: the x after character i
  std::vector<std::ptrdiff_t> starts{0};  // of each piece; the first is 0

  int Pieces() const { return static_cast<int>(starts.size()); }
  std::ptrdiff_t PieceEnd(int piece) const {
    return piece + 1 < Pieces() ? starts[static_cast<std::size_t>(piece) + 1]
                                : static_cast<std::ptrdiff_t>(text.size());
  }
  /// The x of the boundary before character `column`, from the line's start.
  int X(std::ptrdiff_t column) const {
    return column <= 0 ? 0 : right[static_cast<std::size_t>(column) - 1];
  }
  /// The piece that shows the caret before `column`: a wrap point belongs
  /// to the piece it starts.
  int PieceOf(std::ptrdiff_t column) const;
  /// The boundary in `piece` nearest to `x`, from the piece's left edge. A
  /// wrapped piece ends before the character it wraps at.
  std::ptrdiff_t ColumnAt(int piece, int x) const;
};

/// Where `text`, whose characters end at `right`, wraps at `width`: after
/// the last space that fits, else after as many characters as fit, at least
/// one. Spaces at a wrap stay on the piece before it, where they may
/// overhang the width.
std::vector<std::ptrdiff_t> WrapPieces(const std::u16string& text, const std::vector<int>& right,
                                       int width);

}  // namespace win32
