#include "form/latin1_text.h"

#include <algorithm>

namespace {

/// How many bytes the UTF-8 sequence that starts with `lead` takes; 1 for
/// a byte that starts none, which then stands for itself.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string Latin1FromUtf8(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = std::min(SequenceLength(lead), utf8.size() - i);
    if (length == 1) {
      latin1 += lead < 0x80 ? static_cast<char>(lead) : '?';
    } else if (length == 2) {
      const unsigned code =
          ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
    } else {
      // Beyond Latin-1: one UTF-16 unit for three bytes, a surrogate pair
      // for four.
      latin1.append(length == 4 ? 2 : 1, '?');
    }
    i += length;
  }
  return latin1;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char byte : latin1) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      utf8 += byte;
    } else {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}
