#pragma once

// What a record of an Autotrax board is: the keyword that starts it, the data
// line that follows, and which tokens of that line are points. The rotate
// run's walk and the board reader both read records by this one description.
//
// A record has two forms. The original one puts the keyword alone on its line
// and the data on the next. pcb-rnd writes pads (and vias stored as pads) on
// one line, the keyword first and its data after it: "CP 1392 2615 80 80 2 50
// 1 13". Both forms are the same record.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "board/whole_board.h"

namespace velmaro {

enum class RecordKind { kNone, kPad, kArc, kVia, kString, kTrack, kFill, kComponent };

/// What a record's data line holds: the token pairs that are points, and in a
/// whole-board turn the field that turns with them.
struct DataLineShape {
  std::array<std::pair<int, int>, 2> pairs;
  int pair_count;
  bool leading_space;  // the line is written with one leading space
  DirectedField field;
};

/// One kind of record by its keyword.
struct RecordType {
  std::string_view keyword;
  RecordKind kind;
  const DataLineShape* data_line;  // none for a component, whose lines follow below
};

/// The data lines of the records: "x y ..." first, a track's and a fill's
/// second corner after.
inline constexpr DataLineShape kPadLine{{{{0, 1}, {0, 0}}}, 1, false, DirectedField::kPadSizes};
inline constexpr DataLineShape kArcLine{{{{0, 1}, {0, 0}}}, 1, false, DirectedField::kArcMask};
inline constexpr DataLineShape kViaLine{{{{0, 1}, {0, 0}}}, 1, false, DirectedField::kNone};
inline constexpr DataLineShape kStringLine{
    {{{0, 1}, {0, 0}}}, 1, false, DirectedField::kTextDirection};
inline constexpr DataLineShape kTrackLine{{{{0, 1}, {2, 3}}}, 2, false, DirectedField::kNone};
inline constexpr DataLineShape kFillLine{{{{0, 1}, {2, 3}}}, 2, false, DirectedField::kFillCorners};

/// The two text-position lines of a component (designator, comment):
/// " x y height rotation width layer", with one leading space.
inline constexpr DataLineShape kComponentTextLine{
    {{{1, 2}, {0, 0}}}, 1, true, DirectedField::kComponentText};
/// The component's own position line: "x y ...".
inline constexpr DataLineShape kComponentPositionLine{
    {{{0, 1}, {0, 0}}}, 1, false, DirectedField::kNone};

/// Every kind of record, by its keyword.
inline constexpr std::array<RecordType, 13> kRecordTypes = {{
    {"CP", RecordKind::kPad, &kPadLine},
    {"FP", RecordKind::kPad, &kPadLine},
    {"FA", RecordKind::kArc, &kArcLine},
    {"CA", RecordKind::kArc, &kArcLine},
    {"FV", RecordKind::kVia, &kViaLine},
    {"CV", RecordKind::kVia, &kViaLine},
    {"FS", RecordKind::kString, &kStringLine},
    {"CS", RecordKind::kString, &kStringLine},
    {"CT", RecordKind::kTrack, &kTrackLine},
    {"FT", RecordKind::kTrack, &kTrackLine},
    {"COMP", RecordKind::kComponent, nullptr},
    {"FF", RecordKind::kFill, &kFillLine},
    {"CF", RecordKind::kFill, &kFillLine},
}};

/// By byte, whether a keyword starts with it: most lines of a board start
/// with none of the few letters that keywords start with, which tells them
/// apart before any keyword is compared.
inline constexpr std::array<bool, 256> kKeywordStarts = [] {
  std::array<bool, 256> starts{};
  for (const RecordType& type : kRecordTypes) {
    starts[static_cast<unsigned char>(type.keyword.front())] = true;
  }
  return starts;
}();

constexpr bool StartsSomeKeyword(char c) {
  return kKeywordStarts[static_cast<unsigned char>(c)];
}

/// The record that a line of exactly this one token starts, or none. Fills
/// are records only when the whole board turns.
const RecordType* RecordTypeOf(std::string_view token, TurnMode mode);
RecordKind RecordKindOf(std::string_view token, TurnMode mode = TurnMode::kPositions);

/// A one-line record's keyword and the space after it, before its data.
inline constexpr std::size_t kOneLineRecordPrefix = 3;

/// Whether a line could begin with a record keyword followed by more: the
/// cheap test before ReadLineStart.
inline bool MayStartWithKeyword(std::string_view line) {
  return line.size() > kOneLineRecordPrefix && StartsSomeKeyword(line[0]) &&
         (line[2] == ' ' || line.starts_with("COMP "));
}

/// Whether a record's data line holds the points its record turns, each a
/// whole decimal number. `line` is the line, or its first kLeadingTokens
/// tokens at least; a component's text position may lack its leading space.
/// A record whose data line does not may have been started by a name or a
/// text that reads as a keyword.
bool HoldsItsPoints(std::string_view line, const DataLineShape& shape);

/// What the start of a line, not a keyword alone, is to the walk.
enum class LineStart {
  kUndecided,      // more of the line is needed to tell
  kOrdinary,       // no keyword followed by more
  kUnreadRecord,   // a keyword followed by more that holds no record's points
  kOneLineRecord,  // a record on one line
};

struct LineStartReading {
  LineStart verdict = LineStart::kOrdinary;
  const RecordType* record = nullptr;  // of a one-line record
};

/// Reads the start of a line: a one-line record is a line that begins with
/// a keyword other than COMP (no space before it), one space, and then the
/// record's data, whose leading tokens hold at least the points the record
/// turns (two numbers, four for tracks and fills), each a whole decimal
/// number (an optional sign, then digits). `start` is the line's first bytes;
/// `whole` says that it is the whole line.
LineStartReading ReadLineStart(std::string_view start, bool whole, TurnMode mode);

}  // namespace velmaro
