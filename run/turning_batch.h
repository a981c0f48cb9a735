#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/records.h"
#include "board/tokens.h"
#include "board/whole_board.h"
#include "files/text_file.h"
#include "run/point_transform.h"
#include "run/run_report.h"

namespace velmaro {

/// The tokens of a record's data line that a turn can change: its points and
/// its directed field lie among them. The rest of the line goes out as read.
inline constexpr int kLeadingTokens = 8;

/// The size of text at which the walk cuts a batch, between two lines.
inline constexpr std::size_t kBatchText = 64 * 1024;

/// A stretch of a run's output whose record data lines wait for their points
/// to be turned: the walk fills it, turning fills in the lines' leading
/// tokens, and it goes out whole.
struct TurningBatch {
  struct DataLine {
    const DataLineShape* shape;
    std::uint64_t number;    // in the input
    std::size_t at;          // where in `text` the line's turned tokens go
    std::size_t tokens_end;  // its leading tokens end there in `tokens`
    std::size_t record_end;  // its record's name ends there in `records`
    bool whole;              // the tokens are the whole line, not its first kLeadingTokens
  };

  /// Makes room, once, for what the batch holds until it is cut at about
  /// `bytes`: the system gives the room pages only as they are filled, where
  /// growing step by step would copy what is there and touch about twice
  /// the memory, which is much of a small board's run.
  void MakeRoom(std::size_t bytes);

  std::string text;     // the output less the data lines' leading tokens
  std::string tokens;   // the data lines' leading tokens as read, one after another
  std::string records;  // the names of the data lines' objects in a failure, one after another
  std::vector<DataLine> lines;
  std::uint64_t last_line =
      0;  // the input's line when it was cut: a failure to write it names that

  std::string turned;  // the data lines' leading tokens turned, one after another
  std::vector<std::size_t> turned_ends;
  std::exception_ptr failure;  // of the first line that failed; no line after it is turned
  std::uint64_t failed_line = 0;

  void Clear();
};

/// Some data lines of a batch turned apart from the others, by either of two
/// threads: what their tokens became, the log lines they made and their
/// points, to be taken in file order.
struct TurnedPart {
  std::size_t begin = 0;  // the batch's lines it covers
  std::size_t end = 0;
  std::string turned;
  std::vector<std::size_t> turned_ends;  // per line turned
  std::string log;                       // the log lines one after another
  std::vector<std::size_t> log_ends;     // per log line
  // Per log line, the points counted before the point it logs: a log that
  // fails to take the line leaves that point uncounted.
  std::vector<RunReport> log_reports;
  // The log lines made up to the end of each line turned, and then of the
  // line that failed, whose points before the failure were logged.
  std::vector<std::size_t> line_logs;
  RunReport report;  // the points of the lines turned
  std::exception_ptr failure;
  std::uint64_t failed_line = 0;
};

/// Gathers one thread's log lines into the part it turns.
class PartLog : public LogSink {
 public:
  explicit PartLog(bool takes_lines) : takes_lines_(takes_lines) {}
  void Into(TurnedPart& part) { part_ = &part; }
  void Append(std::string_view line) override {
    part_->log.append(line);
    part_->log_ends.push_back(part_->log.size());
    part_->log_reports.push_back(part_->report);
  }
  bool TakesLines() const override { return takes_lines_; }

 private:
  bool takes_lines_;
  TurnedPart* part_ = nullptr;
};

/// Turns the data lines of batch after batch, in file order: the point
/// transform on each pair and, in the whole-board mode, the directed field.
class LineTurner {
 public:
  LineTurner(const PointEnvironment& environment, TurnMode mode)
      : environment_(environment), mode_(mode) {}

  /// Turns the batch's lines that are not turned yet, up to line `end`, and
  /// counts their points in `report`; stops at a line that fails, which the
  /// batch then keeps with its failure.
  void Turn(TurningBatch& batch, std::size_t end, RunReport& report);
  /// Turns the part's lines of `batch` into `part`, stopping at a line that
  /// fails. The environment's log must be a PartLog that gathers into it.
  void TurnPart(const TurningBatch& batch, TurnedPart& part);

 private:
  /// Turns the batch's line `i` onto `out`; false when it fails, which
  /// `failure` and `failed_line` then keep.
  bool TurnLineOf(const TurningBatch& batch, std::size_t i, RunReport& report, std::string& out,
                  std::exception_ptr& failure, std::uint64_t& failed_line);
  void TurnLine(const TurningBatch::DataLine& line, std::string_view text, std::string_view record,
                RunReport& report, std::string& out);
  void TurnDirection(const TurningBatch::DataLine& line, std::string_view record);

  const PointEnvironment& environment_;
  TurnMode mode_;
  std::optional<std::string> angle_text_;  // the text that angle_ comes from
  TurnAngle angle_;
  Tokens tokens_;
  TokenCount count_ = 0;
};

/// Writes the batch with its turned lines in place.
void WriteBatch(const TurningBatch& batch, OutputTextFile& out);

}  // namespace velmaro
