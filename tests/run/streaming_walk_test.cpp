// The walk reads lines piece by piece, copies whole lines as blocks and turns
// record data lines in batches, on this thread or a second one. Its results
// must be those of a walk that reads each line whole and turns it at once, as
// written here from the line and token functions.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "arithmetic/numbers.h"
#include "board/records.h"
#include "board/tokens.h"
#include "board/whole_board.h"
#include "files/text_file.h"
#include "run/rotate_run.h"
#include "support/fault_file_system.h"
#include "support/fields.h"
#include "support/memory_file_system.h"
#include "support/recording_log.h"

namespace velmaro {
namespace {

using testing_support::Fault;
using testing_support::FaultFileSystem;
using testing_support::Fields;
using testing_support::FileCall;
using testing_support::MemoryFileSystem;
using testing_support::RecordingLog;

/// The whole-line walk: each line read whole, split, turned and written at once.
class WholeLineWalk {
 public:
  WholeLineWalk(InputTextFile& in, OutputTextFile& out, const PointEnvironment& environment,
                TurnMode mode, RunReport& report)
      : in_(in), out_(out), environment_(environment), mode_(mode), report_(report) {}

  void Run() {
    if (!in_.AtEnd()) {
      const std::string_view first = in_.ReadLine();
      report_.header = first.starts_with("PCB FILE");
      Line(first);
    }
    while (!in_.AtEnd()) Line(in_.ReadLine());
    out_.WriteLineEnd();
  }

 private:
  using Pair = std::pair<int, int>;

  struct DataLine {
    std::vector<Pair> pairs;
    DirectedField field;
  };

  static DataLine DataLineOf(RecordKind kind) {
    switch (kind) {
      case RecordKind::kPad:
        return {{{0, 1}}, DirectedField::kPadSizes};
      case RecordKind::kArc:
        return {{{0, 1}}, DirectedField::kArcMask};
      case RecordKind::kString:
        return {{{0, 1}}, DirectedField::kTextDirection};
      case RecordKind::kTrack:
        return {{{0, 1}, {2, 3}}, DirectedField::kNone};
      case RecordKind::kFill:
        return {{{0, 1}, {2, 3}}, DirectedField::kFillCorners};
      default:
        return {{{0, 1}}, DirectedField::kNone};
    }
  }

  static bool IsWholeDecimal(const std::string& token) {
    const std::size_t sign = token.starts_with('+') || token.starts_with('-') ? 1 : 0;
    return token.size() > sign && token.find_first_not_of("0123456789", sign) == std::string::npos;
  }

  void Line(std::string_view line) {
    SplitLine(line, count_, tokens_);
    const RecordKind kind = RecordKindOf(tokens_[0], mode_);
    if (count_ >= 2 && kind != RecordKind::kNone) {
      // A keyword and more: a record on one line when the tokens after it
      // begin with its points as whole numbers.
      const DataLine data = DataLineOf(kind);
      const int numbers = 2 * static_cast<int>(data.pairs.size());
      bool record = kind != RecordKind::kComponent && count_ > numbers;
      for (int i = 1; record && i <= numbers; ++i) record = IsWholeDecimal(tokens_[i]);
      if (record) {
        report_.records = true;
        OneLineRecord(data, std::string(tokens_[0]));
        return;
      }
      if (report_.unread_records++ == 0) report_.first_unread_record = in_.LineNumber();
    }
    WriteTokens(out_, tokens_, count_);
    out_.WriteLineEnd();
    if (count_ != 1 || kind == RecordKind::kNone) return;
    report_.records = true;
    const std::string name = tokens_[0];
    if (kind == RecordKind::kComponent) {
      Component();
      return;
    }
    const DataLine data = DataLineOf(kind);
    CoordinateLine(data.pairs, false, data.field, name);
  }

  /// The tokens after the keyword as the data line, every index one higher.
  void OneLineRecord(const DataLine& data, const std::string& name) {
    Tokens keyword_and_data = tokens_;
    const TokenCount count = count_;
    count_ = count - 1;
    std::copy(keyword_and_data.begin() + 1, keyword_and_data.begin() + count, tokens_.begin());
    TurnAndWrite(data.pairs, false, data.field, name, name + " ");
  }

  void Component() {
    std::string designator;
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

  bool CoordinateLine(std::vector<Pair> pairs, bool leading_space, DirectedField field,
                      const std::string& record) {
    ParseLine(in_, count_, tokens_);
    if (count_ < 0) return false;
    if (leading_space && count_ >= 1 && !tokens_[0].empty()) {
      // Written without its leading space: the same fields, one token earlier.
      if (count_ == kTokenSlots) {
        // The last entry takes the rest of the line, one token more.
        tokens_[count_ - 2] += ' ' + tokens_[count_ - 1];
        --count_;
      }
      for (TokenCount i = count_; i > 0; --i) tokens_[i] = tokens_[i - 1];
      tokens_[0].clear();
      ++count_;
    }
    bool holds = true;
    for (auto [x, y] : pairs) {
      holds = holds && std::max(x, y) < count_ && IsWholeDecimal(tokens_[x]) &&
              IsWholeDecimal(tokens_[y]);
    }
    if (!holds && report_.lines_without_points++ == 0) {
      report_.first_line_without_points = in_.LineNumber();
    }
    TurnAndWrite(pairs, leading_space, field, record);
    return true;
  }

  void TurnAndWrite(const std::vector<Pair>& pairs, bool leading_space, DirectedField field,
                    const std::string& record, const std::string& before = {}) {
    for (auto [x, y] : pairs) {
      if (std::max(x, y) < count_) report_.Count(AdjustPoint(environment_, tokens_[x], tokens_[y]));
    }
    if (mode_ == TurnMode::kWholeBoard) TurnDirection(field, record);
    const bool starts_with_space = count_ >= 2 && tokens_[0].empty();
    if (leading_space && !starts_with_space) out_.Write(' ');
    out_.Write(before);
    WriteTokens(out_, tokens_, count_);
    out_.WriteLineEnd();
  }

  void TurnDirection(DirectedField field, const std::string& record) {
    // The field's rule is the board's own, tested apart: the model reads the
    // angle afresh whenever the rule asks it.
    TurnLineDirection(
        field, tokens_, count_,
        [this] {
          return TurnAngle(
              AngleInDegrees(environment_.parameters.Text(ParameterSource::Field::kAngle)));
        },
        record, in_.LineNumber(), environment_.decimal_separator);
  }

  InputTextFile& in_;
  OutputTextFile& out_;
  const PointEnvironment& environment_;
  TurnMode mode_;
  RunReport& report_;
  Tokens tokens_;
  TokenCount count_ = 0;
};

/// Keeps the log lines; the `fail_at`-th (counted from 1) raises instead.
class FailingLog : public RecordingLog {
 public:
  std::size_t fail_at = 0;
  void Append(std::string_view line) override {
    if (lines.size() + 1 == fail_at) throw std::runtime_error("the log is full");
    RecordingLog::Append(line);
  }
};

/// Everything a run leaves behind.
struct Outcome {
  std::string output;  // the output name's content afterwards
  std::vector<std::string> log;
  std::vector<ParameterSource::Field> asked;
  RunReport report;
  std::string failure;  // its type and message, empty when the run succeeded
  std::size_t files = 0;

  bool operator==(const Outcome&) const = default;
};

bool operator==(const RunReport& a, const RunReport& b) {
  return a.header == b.header && a.records == b.records && a.unread_records == b.unread_records &&
         a.first_unread_record == b.first_unread_record &&
         a.lines_without_points == b.lines_without_points &&
         a.first_line_without_points == b.first_line_without_points && a.points == b.points &&
         a.points_outside == b.points_outside && a.lowest.x == b.lowest.x &&
         a.lowest.y == b.lowest.y && a.highest.x == b.highest.x && a.highest.y == b.highest.y &&
         a.line == b.line;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "failure '" << o.failure << "' at line " << o.report.line << ", " << o.report.points
            << " points, " << o.log.size() << " log lines, output of " << o.output.size()
            << " bytes, " << o.report.unread_records << " unread records from line "
            << o.report.first_unread_record << ", " << o.report.lines_without_points
            << " lines without points from line " << o.report.first_line_without_points;
}

/// What makes a run go wrong.
struct Faults {
  int fail_read = 0;
  std::size_t fail_log_at = 0;
  std::size_t read_chunk = 65536;
  int fail_write = 0;
};

enum class Walker { kWholeLines, kOneThread, kTwoThreads };

Outcome Walked(const std::string& board, Walker walker, TurnMode mode, const Fields& fields,
               const Faults& faults = {}) {
  MemoryFileSystem files;
  files.read_chunk = faults.read_chunk;
  files.files["in"] = board;
  files.files["out"] = "previous";
  std::vector<Fault> failing;
  if (faults.fail_read > 0) failing.push_back({{FileCall::kRead}, faults.fail_read, -EIO});
  if (faults.fail_write > 0) failing.push_back({{FileCall::kWrite}, faults.fail_write, -ENOSPC});
  FaultFileSystem fs(files, failing);
  Fields parameters = fields;
  FailingLog log;
  log.fail_at = faults.fail_log_at;
  const PointEnvironment environment{parameters, log, '.'};
  Outcome outcome;
  try {
    if (walker == Walker::kWholeLines) {
      InputTextFile in(fs, "in");
      OutputTextFile out(fs, "out");
      try {
        WholeLineWalk(in, out, environment, mode, outcome.report).Run();
      } catch (...) {
        outcome.report.line = in.LineNumber();
        outcome.report.unread_records = outcome.report.first_unread_record = 0;
        outcome.report.lines_without_points = outcome.report.first_line_without_points = 0;
        throw;
      }
      in.Close();
      out.Close();
    } else {
      RunSettings settings(mode);
      settings.second_thread = walker == Walker::kTwoThreads;
      RotateRun(fs, "in", "out", environment, settings, &outcome.report);
    }
  } catch (const std::exception& e) {
    outcome.failure = std::string(typeid(e).name()) + ": " + e.what();
  }
  outcome.output = files.files["out"];
  outcome.log = log.lines;
  outcome.asked = parameters.asked;
  if (walker == Walker::kTwoThreads) {
    // The texts are asked once, at the start, in the order a point asks
    // them; each thread reads its own copy at every point.
    using Field = ParameterSource::Field;
    EXPECT_EQ(outcome.asked, (std::vector<Field>{Field::kAngle, Field::kCenterX, Field::kCenterY,
                                                 Field::kXOffset, Field::kYOffset}));
    outcome.asked.clear();
  }
  outcome.files = files.files.size();
  return outcome;
}

/// A random board of the shapes that matter to the walk: records of every
/// kind, cut short or not; lines of 32 to 35 spaces with or without a final
/// one; empty tokens; every kind of line end; now and then a Ctrl-Z; long
/// lines that cross the input's blocks.
class BoardMaker {
 public:
  explicit BoardMaker(unsigned seed) : random_(seed) {}

  std::string Board(std::size_t lines) {
    std::string board = Pick(3) == 0 ? "PCB FILE 4" + LineEnd() : std::string();
    for (std::size_t i = 0; i < lines; ++i) board += Line();
    if (Pick(10) == 0) board += '\x1a' + Line();
    if (Pick(2) == 0 && !board.empty()) board.pop_back();  // a last line end cut short
    return board;
  }

 private:
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::string LineEnd() {
    static const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    return kEnds[Pick(5)];
  }

  std::string Number() {
    static const char* const kNumbers[] = {"3000", "2000", "-150", "0", "12.5", "1e3", "x", ""};
    return kNumbers[Pick(8)];
  }

  std::string Tokens(std::size_t count, bool final_space) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? " " : "") + Number();
    return final_space ? text + " " : text;
  }

  /// A record on one line, as pcb-rnd writes pads: now and then one whose
  /// leading tokens are no whole numbers, or COMP with more.
  std::string OneLineRecord() {
    static const char* const kKeywords[] = {"CP", "FP", "FA", "CA", "FV", "CV",  "FS",
                                            "CS", "CT", "FT", "FF", "CF", "COMP"};
    static const char* const kWholeNumbers[] = {"3000", "2000", "-150", "+75", "0", "000123"};
    std::string line = kKeywords[Pick(13)];
    for (std::size_t n = 1 + Pick(9); n > 0; --n) {
      line += ' ';
      line += Pick(6) == 0 ? Number() : kWholeNumbers[Pick(6)];
    }
    if (Pick(4) == 0) line += ' ';
    return line + LineEnd() + (Pick(2) == 0 ? std::to_string(Pick(20)) + LineEnd() : "");
  }

  std::string Line() {
    switch (Pick(14)) {
      case 12:
        return OneLineRecord();
      case 13:
        // Component texts placed without their leading space, as pcb-rnd
        // writes them.
        return "COMP" + LineEnd() + "R1" + LineEnd() + "0805" + LineEnd() + "10k" + LineEnd() +
               Tokens(6, false) + LineEnd() + Tokens(1 + Pick(6), Pick(2) == 0) + LineEnd() +
               Tokens(3, false) + LineEnd();
      case 0: {
        static const char* const kKeywords[] = {"CP", "FP", "FA", "CA", "FV", "CV",   "FS",
                                                "CS", "CT", "FT", "FF", "CF", "COMP", "CP "};
        return kKeywords[Pick(14)] + LineEnd() + Tokens(2 + Pick(8), Pick(2) == 0) + LineEnd();
      }
      case 1:
        return "COMP" + LineEnd() + "U" + std::to_string(Pick(9)) + LineEnd() + "DIP 14 " +
               LineEnd() + "x" + LineEnd() + " " + Tokens(6, false) + LineEnd() +
               Tokens(1 + Pick(6), Pick(2) == 0) + LineEnd() + Tokens(3, false) + LineEnd();
      case 2:
        return Tokens(31 + Pick(5), Pick(2) == 0) + LineEnd();
      case 3:
        // A data line of more tokens than the turn looks at.
        return "FT" + LineEnd() + Tokens(6 + Pick(30), Pick(2) == 0) + LineEnd();
      case 4:
        if (Pick(8) == 0) return std::string(20000 + Pick(80000), 'a') + LineEnd();
        return std::string(Pick(4), ' ') + LineEnd();
      case 5:
        if (Pick(8) == 0) {
          std::string line = "FP" + LineEnd() + "3000 2000";
          for (std::size_t n = Pick(20000); n > 0; --n) line += " 5";
          return line + LineEnd();
        }
        return "PCB" + LineEnd();
      default:
        return Tokens(1 + Pick(6), Pick(3) == 0) + LineEnd();
    }
  }

  std::mt19937 random_;
};

/// The outcome without the texts asked, which a run with two threads asks
/// once.
Outcome AskedAside(Outcome outcome) {
  outcome.asked.clear();
  return outcome;
}

Fields Angle(const std::string& angle) {
  Fields fields;
  fields.angle = angle;
  return fields;
}

TEST(StreamingWalk, GivesTheWholeLineWalksResultsOnRandomBoards) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::string board = BoardMaker(seed).Board(200 + seed * 20);
    const TurnMode mode = seed % 2 == 0 ? TurnMode::kWholeBoard : TurnMode::kPositions;
    const Fields fields = Angle(seed % 3 == 0 ? "45" : "90");
    Faults faults;
    faults.read_chunk = seed % 4 == 0 ? 1 + seed * 37 : 65536;
    const Outcome expected = Walked(board, Walker::kWholeLines, mode, fields, faults);
    EXPECT_EQ(Walked(board, Walker::kOneThread, mode, fields, faults), expected) << "seed " << seed;
    EXPECT_EQ(Walked(board, Walker::kTwoThreads, mode, fields, faults), AskedAside(expected))
        << "seed " << seed;
  }
}

TEST(StreamingWalk, WritesEachLineAsItsTokensJoined) {
  // Every line of up to 11 characters of 'a' and spaces, and lines of 31 to
  // 35 spaces in all with and without a final one, between empty tokens or
  // not: the walk writes each as SplitLine and WriteTokens would.
  std::vector<std::string> lines;
  for (int length = 0; length <= 11; ++length) {
    for (int bits = 0; bits < 1 << length; ++bits) {
      std::string line;
      for (int i = 0; i < length; ++i) line += (bits >> i & 1) ? ' ' : 'a';
      lines.push_back(line);
    }
  }
  for (int spaces = 31; spaces <= 35; ++spaces) {
    for (const std::string& token : {std::string(), std::string("ab")}) {
      std::string line = token;
      for (int i = 0; i < spaces - 1; ++i) line += ' ' + token;
      lines.push_back(line + ' ');
      lines.push_back(line + ' ' + token);
      lines.push_back(line + "  ");
    }
  }
  MemoryFileSystem fs;
  std::string board;
  {
    OutputTextFile expected(fs, "expected");
    Tokens tokens;
    TokenCount count;
    for (const std::string& line : lines) {
      board += line + "\r\n";
      SplitLine(line, count, tokens);
      WriteTokens(expected, tokens, count);
      expected.WriteLineEnd();
    }
    expected.WriteLineEnd();
    expected.Close();
  }
  // Lines whole in the buffer and lines in pieces.
  for (const std::size_t read_chunk : {65536, 7}) {
    Faults faults;
    faults.read_chunk = read_chunk;
    for (const Walker walker : {Walker::kOneThread, Walker::kTwoThreads}) {
      const Outcome outcome = Walked(board, walker, TurnMode::kPositions, Fields(), faults);
      EXPECT_TRUE(outcome.output == fs.files["expected"]) << read_chunk;
    }
  }
}

TEST(StreamingWalk, FailsAsTheWholeLineWalkWherever) {
  // A board of every record kind, long enough for several input blocks and
  // batches, made to fail at each kind of place.
  std::string board = "PCB FILE 4\r\n";
  for (int i = 0; i < 3000; ++i) {
    board += "FT\r\n3000 " + std::to_string(i) + " 2000 3000 10 1\r\nsome filler text\r\n";
    if (i % 7 == 0) board += "FP\r\n100 200 62 70 2 30 4 13\r\n";
    if (i % 11 == 0)
      board += "COMP\r\nU1\r\nDIP\r\nx\r\n 855 2922 60 3 10 7\r\n 1 2 3\r\n5 6 0\r\n";
  }
  std::string overflowing = board;
  overflowing.insert(overflowing.find("3000 2100 "), "1e400 ");
  struct FailureCase {
    const char* name;
    const std::string* board;
    TurnMode mode;
    std::string angle;
    Faults faults;
  };
  const std::vector<FailureCase> cases = {
      {"a quarter-turn angle that is not", &board, TurnMode::kWholeBoard, "45", {}},
      {"an overflow", &overflowing, TurnMode::kPositions, "90", {}},
      {"an overflow in small reads", &overflowing, TurnMode::kPositions, "90", {0, 0, 997}},
      {"a read failure at the second block", &board, TurnMode::kPositions, "90", {2, 0, 65536}},
      {"a read failure late", &board, TurnMode::kWholeBoard, "90", {3, 0, 65536}},
      {"a read failure in small reads", &board, TurnMode::kPositions, "90", {300, 0, 333}},
      {"a read failure after an overflow", &overflowing, TurnMode::kPositions, "90", {4, 0, 65536}},
      {"a log that fails at once", &board, TurnMode::kPositions, "90", {0, 1, 65536}},
      {"a log that fails late", &board, TurnMode::kWholeBoard, "90", {0, 5001, 65536}},
  };
  for (const FailureCase& c : cases) {
    const Outcome expected =
        Walked(*c.board, Walker::kWholeLines, c.mode, Angle(c.angle), c.faults);
    EXPECT_NE(expected.failure, "") << c.name;
    EXPECT_TRUE(expected.output == "previous") << c.name;
    EXPECT_EQ(Walked(*c.board, Walker::kOneThread, c.mode, Angle(c.angle), c.faults), expected)
        << c.name;
    EXPECT_EQ(Walked(*c.board, Walker::kTwoThreads, c.mode, Angle(c.angle), c.faults),
              AskedAside(expected))
        << c.name;
  }
}

TEST(StreamingWalk, AWriteFailureStopsBothModesAlike) {
  // Where the output fails depends on its blocks, not on the lines read, so
  // only the two modes of the walk are alike here.
  std::string board;
  for (int i = 0; i < 20000; ++i) board += "FT\r\n3000 2000 2000 3000\r\nname\r\n";
  for (const int fail_write : {1, 2, 5}) {
    Faults faults;
    faults.fail_write = fail_write;
    const Outcome one = Walked(board, Walker::kOneThread, TurnMode::kPositions, Fields(), faults);
    EXPECT_NE(one.failure.find("I/O error"), std::string::npos) << one.failure;
    EXPECT_EQ(one.output, "previous");
    EXPECT_EQ(one.files, 2u);
    EXPECT_GT(one.report.line, 0u);
    EXPECT_EQ(Walked(board, Walker::kTwoThreads, TurnMode::kPositions, Fields(), faults),
              AskedAside(one))
        << fail_write;
  }
}

/// Keeps what it is told, and on which thread; raises at its `fail_at`-th call.
class Progress : public RunProgress {
 public:
  std::vector<std::uint64_t> read;
  std::vector<std::thread::id> threads;
  std::size_t fail_at = 0;
  void Read(std::uint64_t bytes) override {
    if (read.size() + 1 == fail_at) throw std::runtime_error("cancelled");
    read.push_back(bytes);
    threads.push_back(std::this_thread::get_id());
  }
};

TEST(StreamingWalk, TellsProgressAtEveryBlockOnTheCallingThread) {
  // Records throughout, so that blocks are read inside them too.
  std::string board;
  for (int i = 0; i < 4000; ++i) board += "COMP\r\nU1\r\nDIP\r\nx\r\n 1 2 3\r\n 1 2 3\r\n5 6 0\r\n";
  for (const bool second_thread : {false, true}) {
    MemoryFileSystem fs;
    fs.read_chunk = 1000;
    fs.files["in"] = board;
    Fields fields;
    RecordingLog log;
    Progress progress;
    RunSettings settings;
    settings.second_thread = second_thread;
    settings.progress = &progress;
    RotateRun(fs, "in", "out", {fields, log, '.'}, settings);
    std::vector<std::uint64_t> every_block;
    for (std::uint64_t read = 1000; read < board.size(); read += 1000) every_block.push_back(read);
    every_block.push_back(board.size());
    EXPECT_EQ(progress.read, every_block);
    EXPECT_EQ(progress.threads,
              std::vector<std::thread::id>(progress.read.size(), std::this_thread::get_id()));
  }
}

TEST(StreamingWalk, AProgressFailureStopsTheRunAlikeInBothModes) {
  std::string board;
  for (int i = 0; i < 4000; ++i) board += "FT\r\n3000 2000 2000 3000\r\nname\r\n";
  std::vector<Outcome> outcomes;
  for (const bool second_thread : {false, true}) {
    MemoryFileSystem fs;
    fs.read_chunk = 4096;
    fs.files["in"] = board;
    fs.files["out"] = "previous";
    Fields fields;
    RecordingLog log;
    Progress progress;
    progress.fail_at = 7;
    RunSettings settings;
    settings.second_thread = second_thread;
    settings.progress = &progress;
    Outcome outcome;
    try {
      RotateRun(fs, "in", "out", {fields, log, '.'}, settings, &outcome.report);
    } catch (const std::runtime_error& e) {
      outcome.failure = e.what();
    }
    outcome.output = fs.files["out"];
    outcome.log = log.lines;
    outcome.files = fs.files.size();
    outcomes.push_back(outcome);
  }
  EXPECT_EQ(outcomes[0].failure, "cancelled");
  EXPECT_EQ(outcomes[0].output, "previous");
  EXPECT_EQ(outcomes[0].files, 2u);
  // The points of the lines read whole before the seventh block, and no more.
  const std::uint64_t lines_read = outcomes[0].report.line;
  EXPECT_GT(lines_read, 0u);
  EXPECT_LE(outcomes[0].log.size(), (lines_read / 3 + 1) * 2);
  EXPECT_GE(outcomes[0].log.size() + 4, lines_read / 3 * 2);
  EXPECT_EQ(outcomes[1], outcomes[0]);
}

}  // namespace
}  // namespace velmaro
