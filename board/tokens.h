#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

/// Writes `line` as SplitLine followed by WriteTokens would and gives its
/// token count, without splitting a line of fewer than 33 tokens: such a line
/// comes back as it is, less its one final space. Entry 0 of `tokens` holds
/// the token of a line of exactly one; any other entry may hold anything.
TokenCount CopyLine(std::string_view line, OutputTextFile& out, Tokens& tokens);

}  // namespace velmaro
