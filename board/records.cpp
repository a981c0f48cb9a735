#include "board/records.h"

#include <cstdint>

namespace velmaro {
namespace {

/// Up to four characters as one number, so that a keyword is found by
/// comparing numbers.
constexpr std::uint64_t Packed(std::string_view text) {
  std::uint64_t packed = text.size();
  for (const char c : text) packed = packed << 8 | static_cast<unsigned char>(c);
  return packed;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsWholeDecimal(std::string_view token) {
  if (token.starts_with('+') || token.starts_with('-')) token.remove_prefix(1);
  if (token.empty()) return false;
  for (const char c : token) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

/// Whether the first `count` tokens of `data` are whole decimal numbers; none
/// when `data` ends before that can be told and more of it may follow.
enum class Numbers { kYes, kNo, kUnknown };
Numbers LeadingWholeNumbers(std::string_view data, int count, bool whole) {
  std::size_t at = 0;
  for (int token = 0; token < count; ++token) {
    if (at < data.size() && (data[at] == '+' || data[at] == '-')) ++at;
    const std::size_t digits = at;
    while (at < data.size() && IsDigit(data[at])) ++at;
    if (at == data.size()) {
      if (!whole) return Numbers::kUnknown;
      // The line's end ends the last token; there is no token after it.
      return at > digits && token == count - 1 ? Numbers::kYes : Numbers::kNo;
    }
    if (at == digits || data[at] != ' ') return Numbers::kNo;
    ++at;
  }
  return Numbers::kYes;
}

}  // namespace

const RecordType* RecordTypeOf(std::string_view token, TurnMode mode) {
  // Most one-token lines of a board are names and values: keywords are two or
  // four letters long, and start with few letters.
  if (token.size() != 2 && token.size() != 4) return nullptr;
  if (!StartsSomeKeyword(token[0])) return nullptr;
  const std::uint64_t packed = Packed(token);
  for (const RecordType& type : kRecordTypes) {
    if (Packed(type.keyword) == packed) {
      if (type.kind == RecordKind::kFill && mode != TurnMode::kWholeBoard) return nullptr;
      return &type;
    }
  }
  return nullptr;
}

RecordKind RecordKindOf(std::string_view token, TurnMode mode) {
  const RecordType* type = RecordTypeOf(token, mode);
  return type != nullptr ? type->kind : RecordKind::kNone;
}

bool HoldsItsPoints(std::string_view line, const DataLineShape& shape) {
  // Points stand among the first four tokens, or five with a leading space.
  std::array<std::string_view, 5> tokens;
  std::size_t count = 0;
  for (std::size_t from = 0; count < tokens.size(); ++count) {
    const std::size_t space = line.find(' ', from);
    tokens[count] = line.substr(from, space - from);
    if (space == std::string_view::npos) {
      ++count;
      break;
    }
    from = space + 1;
  }
  const int shift = shape.leading_space && !tokens[0].empty() ? 1 : 0;
  for (int i = 0; i < shape.pair_count; ++i) {
    for (const int at : {shape.pairs[i].first - shift, shape.pairs[i].second - shift}) {
      if (static_cast<std::size_t>(at) >= count || !IsWholeDecimal(tokens[at])) return false;
    }
  }
  return true;
}

LineStartReading ReadLineStart(std::string_view start, bool whole, TurnMode mode) {
  constexpr std::string_view kComponent = "COMP ";
  if (start.size() <= kComponent.size() && kComponent.starts_with(start)) {
    // Not yet more than "COMP" and its one final space: a keyword line,
    // unless more follows.
    return {whole ? LineStart::kOrdinary : LineStart::kUndecided};
  }
  // COMP stands alone on its line.
  if (start.starts_with(kComponent)) return {LineStart::kUnreadRecord};
  if (start.size() <= kOneLineRecordPrefix) {
    if (whole || !StartsSomeKeyword(start[0])) return {};
    return {LineStart::kUndecided};
  }
  if (start[2] != ' ') return {};
  const RecordType* type = RecordTypeOf(start.substr(0, 2), mode);
  if (type == nullptr || type->data_line == nullptr) return {};
  switch (LeadingWholeNumbers(start.substr(kOneLineRecordPrefix), 2 * type->data_line->pair_count,
                              whole)) {
    case Numbers::kYes:
      return {LineStart::kOneLineRecord, type};
    case Numbers::kNo:
      return {LineStart::kUnreadRecord};
    case Numbers::kUnknown:
      break;
  }
  return {LineStart::kUndecided};
}

}  // namespace velmaro
