#include "rotate_run.h"

#include <algorithm>
#include <array>
#include <utility>

#include "numbers.h"
#include "text_file.h"
#include "tokens.h"

namespace velmaro {
namespace {

struct Keyword {
  std::string_view text;
  RecordKind kind;
};

constexpr std::array<Keyword, 13> kKeywords = {{
    {"CP", RecordKind::kPad},
    {"FP", RecordKind::kPad},
    {"FA", RecordKind::kArc},
    {"CA", RecordKind::kArc},
    {"FV", RecordKind::kVia},
    {"CV", RecordKind::kVia},
    {"FS", RecordKind::kString},
    {"CS", RecordKind::kString},
    {"CT", RecordKind::kTrack},
    {"FT", RecordKind::kTrack},
    {"COMP", RecordKind::kComponent},
    {"FF", RecordKind::kFill},
    {"CF", RecordKind::kFill},
}};

const Keyword* KeywordOf(std::string_view token, TurnMode mode) {
  // Most one-token lines of a board are names and values: keywords are two or
  // four letters long.
  if (token.size() != 2 && token.size() != 4) return nullptr;
  for (const Keyword& keyword : kKeywords) {
    if (keyword.text == token) {
      if (keyword.kind == RecordKind::kFill && mode != TurnMode::kWholeBoard) return nullptr;
      return &keyword;
    }
  }
  return nullptr;
}

using Pair = std::pair<int, int>;

/// One rotate run's open files and its line state.
class Walk {
 public:
  Walk(InputTextFile& in, OutputTextFile& out, const PointEnvironment& environment,
       const RunSettings& settings, RunReport& report)
      : in_(in),
        out_(out),
        environment_(environment),
        mode_(settings.mode),
        progress_(settings.progress),
        report_(report) {}

  void Run() {
    if (!in_.AtEnd()) {
      const std::string_view first = in_.ReadLine();
      report_.header = first.starts_with("PCB FILE");
      Line(first);
    }
    // The lines between records go through whole, as their tokens would.
    while (!in_.AtEnd()) Line(in_.ReadLine());
    // The exhausted input: no tokens, and the final empty line.
    out_.WriteLineEnd();
  }

 private:
  void Line(std::string_view line) {
    if (progress_ != nullptr && in_.BytesRead() != reported_) {
      reported_ = in_.BytesRead();
      progress_->Read(reported_);
    }
    count_ = CopyLine(line, out_, tokens_);
    out_.WriteLineEnd();
    if (count_ == 1) {
      if (const Keyword* keyword = KeywordOf(tokens_[0], mode_)) Record(*keyword);
    }
  }

  // A record cut short by the end of input ends there; the walk then writes
  // its final empty line.
  void Record(const Keyword& keyword) {
    report_.records = true;
    const std::string_view name = keyword.text;
    switch (keyword.kind) {
      case RecordKind::kNone:
        return;
      case RecordKind::kPad:
        CoordinateLine({Pair{0, 1}}, false, DirectedField::kPadSizes, name);
        return;
      case RecordKind::kArc:
        CoordinateLine({Pair{0, 1}}, false, DirectedField::kArcMask, name);
        return;
      case RecordKind::kVia:
        CoordinateLine({Pair{0, 1}}, false, DirectedField::kNone, name);
        return;
      case RecordKind::kString:
        CoordinateLine({Pair{0, 1}}, false, DirectedField::kTextDirection, name);
        return;
      case RecordKind::kTrack:
        CoordinateLine({Pair{0, 1}, Pair{2, 3}}, false, DirectedField::kNone, name);
        return;
      case RecordKind::kFill:
        CoordinateLine({Pair{0, 1}, Pair{2, 3}}, false, DirectedField::kFillCorners, name);
        return;
      case RecordKind::kComponent:
        Component();
        return;
    }
  }

  void Component() {
    std::string designator;  // names the component's texts in a failure
    for (int i = 0; i < 3; ++i) {
      if (in_.AtEnd()) return;
      const std::string_view line = in_.ReadLine();
      if (i == 0 && mode_ == TurnMode::kWholeBoard) designator = line;
      out_.Write(line);
      out_.WriteLineEnd();
    }
    CoordinateLine({Pair{1, 2}}, true, DirectedField::kComponentText, designator) &&
        CoordinateLine({Pair{1, 2}}, true, DirectedField::kComponentText, designator) &&
        CoordinateLine({Pair{0, 1}}, false, DirectedField::kNone, designator);
  }

  /// Turns the pairs that the line holds, and in the whole-board mode its
  /// directed field, and writes it; false at the end of input, where no line
  /// is left to read. `record` names the line's object in a failure.
  bool CoordinateLine(std::initializer_list<Pair> pairs, bool leading_space, DirectedField field,
                      std::string_view record) {
    ParseLine(in_, count_, tokens_);
    if (count_ < 0) return false;
    for (auto [x, y] : pairs) {
      // Only tokens of this very line are coordinates.
      if (std::max(x, y) < count_) report_.Count(AdjustPoint(environment_, tokens_[x], tokens_[y]));
    }
    if (mode_ == TurnMode::kWholeBoard) TurnDirection(field, record);
    // Position lines carry one leading space; a line read with it keeps it
    // as its empty first token, and must not gain another.
    const bool starts_with_space = count_ >= 2 && tokens_[0].empty();
    if (leading_space && !starts_with_space) out_.Write(' ');
    WriteTokens(out_, tokens_, count_);
    out_.WriteLineEnd();
    return true;
  }

  void TurnDirection(DirectedField field, std::string_view record) {
    // Every directed field and each of a fill's corners stands after the
    // line's first pair, which has been turned by the same angle: reading it
    // again cannot fail.
    if (field == DirectedField::kNone) return;
    if (count_ <= 3 && !HoldsDirection(field, tokens_, count_)) return;
    const std::string_view angle = environment_.parameters.Text(ParameterSource::Field::kAngle);
    if (angle != angle_text_) {
      // The angle is read again only when its text has changed.
      angle_text_ = angle;
      degrees_ = AngleInDegrees(angle);
      turns_ = QuarterTurnsOf(degrees_);
    }
    if (turns_) {
      velmaro::TurnDirectedField(field, tokens_, count_, *turns_);
    } else if (HoldsDirection(field, tokens_, count_)) {
      throw EWholeBoardAngle(DirectedObjectName(field, record, tokens_, count_), in_.LineNumber(),
                             GeneralNumberText(degrees_, environment_.decimal_separator));
    }
  }

  InputTextFile& in_;
  OutputTextFile& out_;
  const PointEnvironment& environment_;
  TurnMode mode_;
  RunProgress* progress_;
  std::uint64_t reported_ = 0;  // the bytes read when progress_ was last told
  RunReport& report_;
  std::optional<std::string> angle_text_;  // the text that degrees_ and turns_ come from
  double degrees_ = 0;
  std::optional<int> turns_;
  Tokens tokens_;
  TokenCount count_ = 0;
};

}  // namespace

RecordKind RecordKindOf(std::string_view token, TurnMode mode) {
  const Keyword* keyword = KeywordOf(token, mode);
  return keyword != nullptr ? keyword->kind : RecordKind::kNone;
}

void RunReport::Count(Coordinates point) {
  const auto outside = [](std::int64_t value) { return value < 0 || value > kAreaSize; };
  if (outside(point.x) || outside(point.y)) ++points_outside;
  if (points++ == 0) {
    lowest = highest = point;
    return;
  }
  lowest = {std::min(lowest.x, point.x), std::min(lowest.y, point.y)};
  highest = {std::max(highest.x, point.x), std::max(highest.y, point.y)};
}

void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment, const RunSettings& settings,
               RunReport* report) {
  RunReport unread;
  RunReport& kept = report != nullptr ? *report : unread;
  InputTextFile in(fs, input);
  OutputTextFile out(fs, output);
  try {
    Walk(in, out, environment, settings, kept).Run();
  } catch (...) {
    kept.line = in.LineNumber();
    throw;
  }
  in.Close();
  out.Close();
}

}  // namespace velmaro
