/*
 * Scans text for line stops, plain lines and spaces, one byte at a time.
 */
#include <algorithm>

#include "files/byte_scan.h"

// Byte by byte, for processors without SSE2; the same results as the SSE2 scan.

namespace velmaro {

const char* FindLineStop(const char* begin, const char* end) {
  return std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n' || c == kCtrlZ; });
}

LineStops FindLineStops(const char* begin, const char* end, const char** stops, std::size_t most) {
  std::size_t count = 0;
  for (const char* p = begin; p != end; ++p) {
    if (*p != '\r' && *p != '\n' && *p != kCtrlZ) continue;
    stops[count++] = p;
    // Tested only after a store, so `most` must be at least 1. For "a\r\nb" with `most` 2,
    // searched points at b.
    if (count == most) return {count, p + 1};
  }
  return {count, end};
}

PlainLines FindPlainLines(const char* begin, const char* end) {
  // The '\n' makes `begin` count as a line start.
  return FindPlainLinesFrom(begin, end, '\n', {begin, 0});
}

std::size_t CountSpaces(const char* begin, const char* end) {
  return static_cast<std::size_t>(std::count(begin, end, ' '));
}

}  // namespace velmaro
