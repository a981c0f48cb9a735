#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/byte_scan.h"
#include "files/text_file.h"

namespace velmaro {

inline constexpr int kTokenSlots = 33;

/// The tokens of one line: only spaces separate them, and any of them may be
/// empty. A line of more than 33 tokens keeps the rest of the line, from its
/// 33rd token on and spaces included, in the last entry.
using Tokens = std::array<std::string, kTokenSlots>;

/// -1: the input was exhausted; 0: an empty line; 1..33: tokens read.
using TokenCount = std::int32_t;

/// Reads the next line of `in` into `tokens` and sets `count`. Entry 0 is
/// always emptied; entries from `count` on keep what earlier lines left.
/// A final space of the line yields no token.
void ParseLine(InputTextFile& in, TokenCount& count, Tokens& tokens);

/// Splits `line` as ParseLine does.
void SplitLine(std::string_view line, TokenCount& count, Tokens& tokens);

/// Writes entries 0 to count - 1 joined by single spaces, with no line end;
/// nothing for a count of 0 or -1.
void WriteTokens(OutputTextFile& out, const Tokens& tokens, TokenCount count);

/// Whether a line of `spaces` spaces in all keeps a final space when its
/// tokens are joined by single spaces: only when the 33rd token takes the
/// rest of the line whole, beyond 33 spaces. Otherwise a final space yields no
/// token, and joining gives the line back without it.
constexpr bool JoinKeepsFinalSpace(std::size_t spaces) {
  return spaces > kTokenSlots;
}

/// `line` as SplitLine followed by WriteTokens writes it: the line itself,
/// less its final space unless JoinKeepsFinalSpace.
inline std::string_view JoinedLine(std::string_view line) {
  if (line.empty() || line.back() != ' ') return line;
  if (JoinKeepsFinalSpace(CountSpaces(line.data(), line.data() + line.size()))) return line;
  return line.substr(0, line.size() - 1);
}

/// JoinedLine of a line written piece by piece, as it is read: a piece's final
/// space is held back until the next piece, or the end, tells whether it stays.
class TokenJoin {
 public:
  /// `spaces_before`: the line's spaces before the first piece written.
  explicit TokenJoin(std::size_t spaces_before = 0) : spaces_(spaces_before) {}

  void Write(std::string_view piece, std::string& out) {
    if (piece.empty()) return;
    spaces_ += CountSpaces(piece.data(), piece.data() + piece.size());
    if (held_space_) out += ' ';
    held_space_ = piece.back() == ' ';
    out.append(piece.data(), piece.size() - (held_space_ ? 1 : 0));
  }
  /// After the line's last piece.
  void End(std::string& out) const {
    if (held_space_ && JoinKeepsFinalSpace(spaces_)) out += ' ';
  }

 private:
  std::size_t spaces_;
  bool held_space_ = false;
};

}  // namespace velmaro
