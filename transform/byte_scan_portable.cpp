#include <algorithm>

#include "byte_scan.h"

// Byte by byte, for processors without SSE2; the same results as the SSE2 scan.

namespace velmaro {

const char* FindLineStop(const char* begin, const char* end) {
  return std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n' || c == kCtrlZ; });
}

std::size_t CountSpaces(const char* begin, const char* end) {
  return static_cast<std::size_t>(std::count(begin, end, ' '));
}

}  // namespace velmaro
