#include "run/turning_batch.h"

#include <algorithm>

#include "run/run_report.h"

namespace velmaro {
namespace {

/// Splits the first kLeadingTokens tokens of a longer line, `text` being
/// what stands before the space that ends the last of them.
void SplitLeading(std::string_view text, TokenCount& count, Tokens& tokens) {
  count = 0;
  for (;;) {
    const std::size_t space = text.find(' ');
    tokens[count++].assign(text.substr(0, space));
    if (space == std::string_view::npos) return;
    text.remove_prefix(space + 1);
  }
}

}  // namespace

void TurningBatch::MakeRoom(std::size_t bytes) {
  // A data line takes at least 8 bytes of a dense board's text and tokens;
  // more lines still are taken as they come.
  text.reserve(bytes + 1024);
  tokens.reserve(bytes);
  turned.reserve(bytes);
  lines.reserve(bytes / 8);
  turned_ends.reserve(bytes / 8);
}

void TurningBatch::Clear() {
  text.clear();
  tokens.clear();
  records.clear();
  lines.clear();
  turned.clear();
  turned_ends.clear();
  failure = nullptr;
  failed_line = 0;
}

void LineTurner::Turn(TurningBatch& batch, std::size_t end, RunReport& report) {
  for (std::size_t i = batch.turned_ends.size(); i < end; ++i) {
    if (!TurnLineOf(batch, i, report, batch.turned, batch.failure, batch.failed_line)) return;
    batch.turned_ends.push_back(batch.turned.size());
  }
}

void LineTurner::TurnPart(const TurningBatch& batch, TurnedPart& part) {
  for (std::size_t i = part.begin; i < part.end; ++i) {
    const bool turned =
        TurnLineOf(batch, i, part.report, part.turned, part.failure, part.failed_line);
    part.line_logs.push_back(part.log_ends.size());
    if (!turned) return;
    part.turned_ends.push_back(part.turned.size());
  }
}

bool LineTurner::TurnLineOf(const TurningBatch& batch, std::size_t i, RunReport& report,
                            std::string& out, std::exception_ptr& failure,
                            std::uint64_t& failed_line) {
  const TurningBatch::DataLine& line = batch.lines[i];
  const std::size_t begin = i == 0 ? 0 : batch.lines[i - 1].tokens_end;
  const std::size_t record_begin = i == 0 ? 0 : batch.lines[i - 1].record_end;
  try {
    TurnLine(line, std::string_view(batch.tokens).substr(begin, line.tokens_end - begin),
             std::string_view(batch.records).substr(record_begin, line.record_end - record_begin),
             report, out);
  } catch (...) {
    failure = std::current_exception();
    failed_line = line.number;
    return false;
  }
  return true;
}

void LineTurner::TurnLine(const TurningBatch::DataLine& line, std::string_view text,
                          std::string_view record, RunReport& report, std::string& out) {
  if (line.whole) {
    SplitLine(text, count_, tokens_);
  } else {
    SplitLeading(text, count_, tokens_);
  }
  const DataLineShape& shape = *line.shape;
  if (shape.leading_space && count_ >= 1 && !tokens_[0].empty()) {
    // pcb-rnd writes a component's text positions without their leading
    // space: the same fields, one token earlier. They are read, and written,
    // as the line with its space; the leading tokens are at most
    // kLeadingTokens, so one more fits.
    std::move_backward(tokens_.begin(), tokens_.begin() + count_, tokens_.begin() + count_ + 1);
    tokens_[0].clear();
    ++count_;
  }
  for (int i = 0; i < shape.pair_count; ++i) {
    const auto [x, y] = shape.pairs[i];
    // Only tokens of this very line are coordinates.
    if (std::max(x, y) < count_) report.Count(AdjustPoint(environment_, tokens_[x], tokens_[y]));
  }
  if (mode_ == TurnMode::kWholeBoard) TurnDirection(line, record);
  // Position lines carry one leading space; a line read with it keeps it as
  // its empty first token, and must not gain another.
  const bool starts_with_space = count_ >= 2 && tokens_[0].empty();
  if (shape.leading_space && !starts_with_space) out += ' ';
  for (TokenCount i = 0; i < count_; ++i) {
    if (i > 0) out += ' ';
    out += tokens_[i];
  }
}

void LineTurner::TurnDirection(const TurningBatch::DataLine& line, std::string_view record) {
  TurnLineDirection(
      line.shape->field, tokens_, count_,
      [this]() -> const TurnAngle& {
        const std::string_view angle = environment_.parameters.Text(ParameterSource::Field::kAngle);
        // The angle is read again only when its text has changed. It has
        // turned the line's first pair already: reading it cannot fail.
        if (angle != angle_text_) {
          angle_text_ = angle;
          angle_ = TurnAngle(AngleInDegrees(angle));
        }
        return angle_;
      },
      record, line.number, environment_.decimal_separator);
}

void WriteBatch(const TurningBatch& batch, OutputTextFile& out) {
  const std::string_view text = batch.text;
  const std::string_view turned = batch.turned;
  std::size_t from = 0;
  std::size_t turned_from = 0;
  for (std::size_t i = 0; i < batch.lines.size(); ++i) {
    const std::size_t at = batch.lines[i].at;
    out.Write(text.substr(from, at - from));
    out.Write(turned.substr(turned_from, batch.turned_ends[i] - turned_from));
    from = at;
    turned_from = batch.turned_ends[i];
  }
  out.Write(text.substr(from));
}

}  // namespace velmaro
