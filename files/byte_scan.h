#pragma once

#include <cstddef>

namespace velmaro {

/// The byte that ends a text file's input.
inline constexpr char kCtrlZ = 26;

/// The first CR, LF or Ctrl-Z in [begin, end), or end.
const char* FindLineStop(const char* begin, const char* end);

/// Line stops found by FindLineStops, and where the search ended: at `end`
/// when `count` is less than asked for, else just after the last stop.
struct LineStops {
  std::size_t count;
  const char* searched;
};

/// The CR, LF and Ctrl-Z bytes of [begin, end) in order, at most `most` of
/// them, into `stops`: one call for the many short lines of a block.
LineStops FindLineStops(const char* begin, const char* end, const char** stops, std::size_t most);

/// Whole lines that go out of a walk exactly as read, from the start of
/// [begin, end): where they end, and how many there are.
struct PlainLines {
  const char* end;
  std::size_t count;
};

/// The plain lines at the start of [begin, end), which starts a line: lines
/// that end in CR LF, not in a space, hold no Ctrl-Z and do not start with C
/// or F, the first letter of every record keyword. They need no look of
/// their own: none is a record, and the join leaves each as it is.
PlainLines FindPlainLines(const char* begin, const char* end);

/// FindPlainLines byte by byte from `p`, after the byte `before` (a line end
/// at the start), adding to the plain lines found before `p`.
inline PlainLines FindPlainLinesFrom(const char* p, const char* end, char before,
                                     PlainLines found) {
  for (bool line_start = before == '\n'; p != end; before = *p++) {
    const char c = *p;
    if (c == kCtrlZ || (line_start && (c == 'C' || c == 'F')) || (before == '\r') != (c == '\n') ||
        (c == '\r' && before == ' ')) {
      break;
    }
    line_start = c == '\n';
    if (line_start) found = {p + 1, found.count + 1};
  }
  return found;
}

/// How many spaces [begin, end) holds.
std::size_t CountSpaces(const char* begin, const char* end);

}  // namespace velmaro
