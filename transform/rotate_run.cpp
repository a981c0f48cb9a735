#include "rotate_run.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text_file.h"
#include "tokens.h"

namespace velmaro {
namespace {

struct Keyword {
  std::string_view text;
  RecordKind kind;
};

constexpr std::array<Keyword, 11> kKeywords = {{
    {"CP", RecordKind::kOnePair},
    {"FP", RecordKind::kOnePair},
    {"FA", RecordKind::kOnePair},
    {"CA", RecordKind::kOnePair},
    {"FV", RecordKind::kOnePair},
    {"CV", RecordKind::kOnePair},
    {"FS", RecordKind::kOnePair},
    {"CS", RecordKind::kOnePair},
    {"CT", RecordKind::kTwoPair},
    {"FT", RecordKind::kTwoPair},
    {"COMP", RecordKind::kComponent},
}};

using Pair = std::pair<int, int>;

/// One rotate run's open files and its line state.
class Walk {
 public:
  Walk(InputTextFile& in, OutputTextFile& out, const PointEnvironment& environment)
      : in_(in), out_(out), environment_(environment) {}

  void Run() {
    // The lines between records go through whole, as their tokens would.
    while (!in_.AtEnd()) {
      count_ = CopyLine(in_.ReadLine(), out_, tokens_);
      out_.WriteLineEnd();
      if (count_ == 1) Record(RecordKindOf(tokens_[0]));
    }
    // The exhausted input: no tokens, and the final empty line.
    out_.WriteLineEnd();
  }

 private:
  // A record cut short by the end of input ends there; the walk then writes
  // its final empty line.
  void Record(RecordKind kind) {
    switch (kind) {
      case RecordKind::kNone:
        return;
      case RecordKind::kOnePair:
        CoordinateLine({Pair{0, 1}}, false);
        return;
      case RecordKind::kTwoPair:
        CoordinateLine({Pair{0, 1}, Pair{2, 3}}, false);
        return;
      case RecordKind::kComponent:
        for (int i = 0; i < 3; ++i) {
          if (in_.AtEnd()) return;
          out_.Write(in_.ReadLine());
          out_.WriteLineEnd();
        }
        CoordinateLine({Pair{1, 2}}, true) && CoordinateLine({Pair{1, 2}}, true) &&
            CoordinateLine({Pair{0, 1}}, false);
        return;
    }
  }

  /// Turns the pairs that the line holds and writes it; false at the end of
  /// input, where no line is left to read.
  bool CoordinateLine(std::initializer_list<Pair> pairs, bool leading_space) {
    ParseLine(in_, count_, tokens_);
    if (count_ < 0) return false;
    for (auto [x, y] : pairs) {
      // Only tokens of this very line are coordinates.
      if (std::max(x, y) < count_) AdjustPoint(environment_, tokens_[x], tokens_[y]);
    }
    // Position lines carry one leading space; a line read with it keeps it
    // as its empty first token, and must not gain another.
    const bool starts_with_space = count_ >= 2 && tokens_[0].empty();
    if (leading_space && !starts_with_space) out_.Write(' ');
    WriteTokens(out_, tokens_, count_);
    out_.WriteLineEnd();
    return true;
  }

  InputTextFile& in_;
  OutputTextFile& out_;
  const PointEnvironment& environment_;
  Tokens tokens_;
  TokenCount count_ = 0;
};

}  // namespace

RecordKind RecordKindOf(std::string_view token) {
  // Most one-token lines of a board are names and values: keywords are two or
  // four letters long.
  if (token.size() != 2 && token.size() != 4) return RecordKind::kNone;
  for (const Keyword& keyword : kKeywords) {
    if (keyword.text == token) return keyword.kind;
  }
  return RecordKind::kNone;
}

void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment) {
  InputTextFile in(fs, input);
  OutputTextFile out(fs, output);
  Walk(in, out, environment).Run();
  in.Close();
  out.Close();
}

}  // namespace velmaro
