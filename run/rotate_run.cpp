#include "run/rotate_run.h"

#include <algorithm>
#include <array>
#include <utility>

#include "board/records.h"
#include "board/tokens.h"
#include "files/byte_scan.h"
#include "files/in_out_error.h"
#include "files/resolved_path.h"
#include "files/text_file.h"
#include "run/turning_batch.h"
#include "run/turning_pipeline.h"

namespace velmaro {
namespace {

/// A line that a record holds, after its keyword line.
struct RecordLine {
  const DataLineShape* data_line;  // none for a line that goes out as read
  std::string_view keyword;        // a data line's record, or none for a component's
  bool designator = false;         // the component's name, which names its texts in a failure
};

/// One rotate run's walk over its input: lines between records go out as
/// their tokens would, a record's data lines go to be turned, and batches of
/// the output go to the pipeline that turns and writes them.
class Walk {
 public:
  Walk(InputTextFile& in, OutputTextFile& out, const PointEnvironment& environment,
       const RunSettings& settings, RunReport& report)
      : in_(in),
        mode_(settings.mode),
        progress_(settings.progress),
        report_(report),
        pipeline_(environment, settings, out),
        batch_(&pipeline_.Filling()) {}

  void Run() {
    try {
      WalkLines();
      pipeline_.Finish();
    } catch (...) {
      Failed();
    }
    pipeline_.Stop();
    Count(pipeline_.Report());
  }

 private:
  // Batches are cut between lines; inside a line only when it is much longer.
  static constexpr std::size_t kLongLineBatchText = 4 * kBatchText;

  void WalkLines() {
    while ((BeforeRead(), !in_.AtEnd())) {
      ReportProgress();
      if (next_ != end_) {
        const RecordLine line = record_lines_[next_++];
        if (line.data_line != nullptr) {
          DataLine(*line.data_line, line.keyword.empty() ? designator_ : line.keyword);
        } else {
          RawLine(line.designator);
        }
      } else if (in_.LineNumber() == 0 || !CopyWholeLines()) {
        LineBetweenRecords();
      }
      if (batch_->text.size() >= kBatchText) Cut();
    }
    // The exhausted input: no tokens, and the final empty line.
    batch_->text += "\r\n";
    batch_->last_line = in_.LineNumber();
  }

  /// Raises the first failure in file order: a failure of the walk's own
  /// comes after those of the lines it has read whole.
  [[noreturn]] void Failed() {
    std::exception_ptr failure = std::current_exception();
    if (!pipeline_.Failed()) {
      report_.line = in_.LineNumber();
      if (open_data_line_ && !open_data_line_sent_) {
        // Its read did not end: it is not turned.
        batch_->lines.pop_back();
        batch_->tokens.resize(batch_->lines.empty() ? 0 : batch_->lines.back().tokens_end);
      }
      try {
        pipeline_.Finish();
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (pipeline_.Failed()) report_.line = pipeline_.FailedLine();
    // The walk may have read on past the failure: what it met there does
    // not count.
    report_.unread_records = report_.first_unread_record = 0;
    report_.lines_without_points = report_.first_line_without_points = 0;
    pipeline_.Stop();
    Count(pipeline_.Report());
    std::rethrow_exception(failure);
  }

  void Count(const RunReport& points) {
    report_.points = points.points;
    report_.points_outside = points.points_outside;
    report_.lowest = points.lowest;
    report_.highest = points.highest;
  }

  void ReportProgress() {
    if (progress_ != nullptr && in_.BytesRead() != reported_) {
      reported_ = in_.BytesRead();
      progress_->Read(reported_);
    }
  }

  /// The points of the lines read whole are turned before the input is read
  /// further, and a failure of theirs comes first.
  void BeforeRead() {
    if (!in_.WillRead()) return;
    const bool open_here = open_data_line_ && !open_data_line_sent_;
    pipeline_.TurnFilledLines(batch_->lines.size() - (open_here ? 1 : 0));
  }

  InputTextFile::LinePiece ReadPiece() {
    if (read_ahead_) {
      read_ahead_ = false;
      return ahead_;
    }
    BeforeRead();
    const InputTextFile::LinePiece piece = in_.ReadLinePiece();
    ReportProgress();
    return piece;
  }

  void Cut() {
    open_data_line_sent_ = open_data_line_;
    batch_->last_line = in_.LineNumber();
    pipeline_.Send();
    batch_ = &pipeline_.Filling();
  }

  /// Inside a line: cuts the batch once it has grown long.
  void CutLongLine() {
    if (batch_->text.size() >= kLongLineBatchText ||
        (!open_data_line_ && batch_->text.size() >= kBatchText)) {
      Cut();
    }
  }

  /// Takes the lines between records that lie whole in the buffer, up to a
  /// keyword line (whose record it starts); false when the buffer starts
  /// with no whole line. Lines that the join leaves as they are and that end
  /// in CR LF go out as one block.
  bool CopyWholeLines() {
    const std::string_view buffered = in_.Buffered();
    const char* const begin = buffered.data();
    const char* const end = begin + buffered.size();
    const char* copied = begin;  // the lines before it are in the batch
    const char* p = begin;
    std::uint64_t lines = 0;
    std::string& text = batch_->text;
    // The block's line stops, found many at a time: a few at first, as the
    // next record may be one or two lines on, then more and more.
    constexpr std::size_t kMostStops = 256;
    const char* stops[kMostStops];
    std::size_t asked = 8;
    LineStops found{0, p};
    std::size_t taken = 0;
    const auto next_stop = [&](const char* from) {
      for (;;) {
        while (taken < found.count && stops[taken] < from) ++taken;
        if (taken < found.count) return stops[taken];
        if (found.searched == end) return end;
        found = FindLineStops(std::max(from, found.searched), end, stops, asked);
        asked = std::min(2 * asked, kMostStops);
        taken = 0;
      }
    };
    for (;;) {
      // Stretches of plain lines go as they are, found many bytes at a time.
      const PlainLines plain = FindPlainLines(p, end);
      p = plain.end;
      lines += plain.count;
      const char* stop = next_stop(p);
      if (stop == end || *stop == kCtrlZ) break;
      const char* next = stop + 1;
      if (*stop == '\r') {
        if (next == end) break;  // whether an LF follows is in the next block
        if (*next == '\n') ++next;
      }
      const std::string_view line(p, static_cast<std::size_t>(stop - p));
      if (MayStartWithKeyword(line)) {
        const LineStartReading start = ReadLineStart(line, true, mode_);
        // A record on one line is read as the walk reads any line's pieces.
        if (start.verdict == LineStart::kOneLineRecord) break;
        if (start.verdict == LineStart::kUnreadRecord)
          CountUnreadRecord(in_.LineNumber() + lines + 1);
      }
      ++lines;
      // Most lines end in CR LF and not in a space, and are no keyword.
      const bool as_read = next - stop == 2 && (line.empty() || line.back() != ' ');
      if (as_read && line.size() != 2 && line.size() != 4) {
        p = next;
        continue;
      }
      const std::string_view joined = JoinedLine(line);
      const RecordType* keyword = RecordTypeOf(joined, mode_);
      if (as_read && keyword == nullptr) {
        p = next;
        continue;
      }
      text.append(copied, p);
      text.append(joined);
      text += "\r\n";
      p = copied = next;
      if (keyword != nullptr) {
        Record(*keyword);
        break;
      }
    }
    text.append(copied, p);
    in_.Skip(static_cast<std::size_t>(p - begin), lines);
    return lines > 0;
  }

  /// A line between records, piece by piece: read ahead as far as it takes
  /// to tell a record on one line.
  void LineBetweenRecords() {
    const bool first = in_.LineNumber() == 0;
    InputTextFile::LinePiece piece = ReadPiece();
    LineStartReading start = ReadLineStart(piece.text, piece.last, mode_);
    if (start.verdict == LineStart::kUndecided) {
      ahead_text_.assign(piece.text);
      while (start.verdict == LineStart::kUndecided) {
        piece = ReadPiece();
        ahead_text_.append(piece.text);
        start = ReadLineStart(ahead_text_, piece.last, mode_);
      }
      piece.text = ahead_text_;
    }
    ahead_ = piece;
    read_ahead_ = true;
    if (start.verdict == LineStart::kOneLineRecord) {
      OneLineRecord(*start.record);
      return;
    }
    if (start.verdict == LineStart::kUnreadRecord) CountUnreadRecord(in_.LineNumber());
    PlainLine(first);
  }

  /// A record on one line: its keyword, one space, and the data line.
  void OneLineRecord(const RecordType& record) {
    report_.records = true;
    batch_->text.append(record.keyword);
    batch_->text += ' ';
    ahead_.text.remove_prefix(kOneLineRecordPrefix);
    // The keyword's space is one of the line's spaces.
    DataLine(*record.data_line, record.keyword, 1);
  }

  void CountUnreadRecord(std::uint64_t line) {
    if (report_.unread_records++ == 0) report_.first_unread_record = line;
  }

  /// A line between records that is no record on one line; `first` is the
  /// input's first line.
  void PlainLine(bool first) {
    // Enough of the line's start to tell the header and a keyword.
    std::array<char, 8> head;
    std::size_t length = 0;
    TokenJoin join;
    for (;;) {
      const InputTextFile::LinePiece piece = ReadPiece();
      if (length < head.size()) {
        const std::size_t n = std::min(head.size() - length, piece.text.size());
        std::copy_n(piece.text.data(), n, head.data() + length);
      }
      length += piece.text.size();
      join.Write(piece.text, batch_->text);
      if (piece.last) break;
      CutLongLine();
    }
    join.End(batch_->text);
    batch_->text += "\r\n";
    const std::string_view start(head.data(), std::min(length, head.size()));
    if (first) report_.header = start.starts_with("PCB FILE");
    if (length < head.size()) {
      if (const RecordType* keyword = RecordTypeOf(JoinedLine(start), mode_)) Record(*keyword);
    }
  }

  /// A line that a record holds as it is.
  void RawLine(bool designator) {
    if (designator) designator_.clear();
    for (;;) {
      const InputTextFile::LinePiece piece = ReadPiece();
      batch_->text.append(piece.text);
      if (designator) designator_.append(piece.text);
      if (piece.last) break;
      CutLongLine();
    }
    batch_->text += "\r\n";
  }

  /// A record's data line: its leading tokens go to be turned, and the rest
  /// of the line goes out as it is joined. `spaces_before` are the line's
  /// spaces before the data.
  void DataLine(const DataLineShape& shape, std::string_view record,
                std::size_t spaces_before = 0) {
    leading_.clear();
    std::size_t spaces = 0;
    TokenJoin join(kLeadingTokens - 1 + spaces_before);
    for (;;) {
      const InputTextFile::LinePiece piece = ReadPiece();
      std::string_view text = piece.text;
      if (!open_data_line_) {
        // The line's leading tokens end at its kLeadingTokens-th space.
        std::size_t at = 0;
        for (std::size_t from = 0; spaces < kLeadingTokens; ++spaces, from = at + 1) {
          at = text.find(' ', from);
          if (at == std::string_view::npos) break;
        }
        if (spaces < kLeadingTokens) {
          leading_.append(text);
          text = {};
        } else {
          leading_.append(text.substr(0, at));
          text.remove_prefix(at);
          AddDataLine(shape, record, false);
        }
      }
      join.Write(text, batch_->text);
      if (piece.last) break;
      CutLongLine();
    }
    if (open_data_line_) {
      join.End(batch_->text);
    } else {
      AddDataLine(shape, record, true);
    }
    open_data_line_ = false;
    batch_->text += "\r\n";
  }

  void AddDataLine(const DataLineShape& shape, std::string_view record, bool whole) {
    if (!HoldsItsPoints(leading_, shape) && report_.lines_without_points++ == 0) {
      report_.first_line_without_points = in_.LineNumber();
    }
    batch_->tokens.append(leading_);
    batch_->records.append(record);
    batch_->lines.push_back({&shape, in_.LineNumber(), batch_->text.size(), batch_->tokens.size(),
                             batch_->records.size(), whole});
    open_data_line_ = true;
    open_data_line_sent_ = false;
  }

  // A record cut short by the end of input ends there; the walk then writes
  // its final empty line.
  void Record(const RecordType& keyword) {
    report_.records = true;
    next_ = end_ = 0;
    if (keyword.data_line != nullptr) {
      record_lines_[end_++] = {keyword.data_line, keyword.keyword};
      return;
    }
    record_lines_[end_++] = {nullptr, {}, mode_ == TurnMode::kWholeBoard};
    record_lines_[end_++] = {nullptr, {}};
    record_lines_[end_++] = {nullptr, {}};
    record_lines_[end_++] = {&kComponentTextLine, {}};
    record_lines_[end_++] = {&kComponentTextLine, {}};
    record_lines_[end_++] = {&kComponentPositionLine, {}};
  }

  InputTextFile& in_;
  TurnMode mode_;
  RunProgress* progress_;
  std::uint64_t reported_ = 0;  // the bytes read when progress_ was last told
  RunReport& report_;
  TurningPipeline pipeline_;
  TurningBatch* batch_;                     // the one being filled
  std::array<RecordLine, 6> record_lines_;  // those of the record being read
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::string designator_;            // names the component's texts in a failure
  std::string leading_;               // the leading tokens of the data line being read
  InputTextFile::LinePiece ahead_{};  // read ahead, and given by the next ReadPiece
  bool read_ahead_ = false;
  std::string ahead_text_;            // ahead_'s text when it took more than one piece
  bool open_data_line_ = false;       // it is in a batch, and its rest is being read
  bool open_data_line_sent_ = false;  // in a batch sent before its rest was read whole
};

/// Opens the run's output; a sharing violation there is the input's own
/// hold when both are the same file.
OutputTextFile OpenOutput(FileSystem& fs, const std::string& input, const std::string& output) {
  try {
    return OutputTextFile(fs, output, kOutputRole);
  } catch (EInOutError& failure) {
    if (failure.cause() == cause::kOtherRun && SameFile(fs, input, output)) {
      failure.ReplaceCause(cause::kBoardBeingRead);
    }
    throw;
  }
}

}  // namespace

void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment, const RunSettings& settings,
               RunReport* report) {
  RunReport unread;
  RunReport& kept = report != nullptr ? *report : unread;
  InputTextFile in(fs, input, kBoardToTurnRole);
  OutputTextFile out = OpenOutput(fs, input, output);
  Walk(in, out, environment, settings, kept).Run();
  environment.log.Flush();
  in.Close();
  out.Close();
}

}  // namespace velmaro
