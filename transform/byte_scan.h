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

/// How many spaces [begin, end) holds.
std::size_t CountSpaces(const char* begin, const char* end);

}  // namespace velmaro
