#pragma once

#include <cstddef>

namespace velmaro {

/// The byte that ends a text file's input.
inline constexpr char kCtrlZ = 26;

/// The first CR, LF or Ctrl-Z in [begin, end), or end.
const char* FindLineStop(const char* begin, const char* end);

/// How many spaces [begin, end) holds.
std::size_t CountSpaces(const char* begin, const char* end);

}  // namespace velmaro
