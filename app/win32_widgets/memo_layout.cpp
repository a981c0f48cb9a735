/*
 * Wraps a text line into pieces and places carets in them. WrapPieces yields strictly ascending
 * piece starts from 0, the form LineLayout keeps. PieceOf and ColumnAt rely on that order to turn
 * a column into its piece and an x into a column.
 */
#include "win32_widgets/memo_layout.h"

#include <algorithm>

namespace win32 {

int LineLayout::PieceOf(std::ptrdiff_t column) const {
  const auto after = std::upper_bound(starts.begin(), starts.end(), column);
  return static_cast<int>(after - starts.begin()) - 1;
}

std::ptrdiff_t LineLayout::ColumnAt(int piece, int x) const {
  const std::ptrdiff_t start = starts[static_cast<std::size_t>(piece)];
  std::ptrdiff_t end = PieceEnd(piece);
  // The boundary at a wrap is the next piece's start, where PieceOf puts the caret, so this piece
  // stops one column short.
  if (piece + 1 < Pieces() && end > start) --end;
  const int left = X(start);
  for (std::ptrdiff_t column = start; column < end; ++column) {
    // The boundary nearer to x: before or after the character.
    if (x < (X(column) + X(column + 1)) / 2 - left) return column;
  }
  return end;
}

std::vector<std::ptrdiff_t> WrapPieces(const std::u16string& text, const std::vector<int>& right,
                                       int width) {
  std::vector<std::ptrdiff_t> starts{0};
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  std::ptrdiff_t start = 0;
  const auto x = [&](std::ptrdiff_t column) { return column <= 0 ? 0 : right[column - 1]; };
  while (start < size) {
    // The characters from `start` that fit.
    std::ptrdiff_t fit = start;
    while (fit < size && x(fit + 1) - x(start) <= width) ++fit;
    if (fit == size) break;
    std::ptrdiff_t next = fit;
    // Spaces overhang: the wrap comes after the run of them at the limit.
    while (next < size && text[next] == u' ') ++next;
    if (next == fit) {
      std::ptrdiff_t space = fit;
      while (space > start && text[space - 1] != u' ') --space;
      // With no space to break after, the word is cut; start + 1 keeps the loop advancing when not
      // even one character fits.
      next = space > start ? space : std::max(fit, start + 1);
    }
    if (next >= size) break;
    starts.push_back(next);
    start = next;
  }
  return starts;
}

}  // namespace win32
