// The whole rotate run on arbitrary bytes with arbitrary parameter texts:
// it ends without crashing; a failure leaves no output; a success gives one
// line more than the input, each ended by CR LF, and every line that no
// record consumed comes back as its tokens, but for a record on one line,
// which keeps its keyword and its number of tokens.
//
// Input layout: five parameter texts, each ended by a NUL (X offset, Y
// offset, angle, centre X, centre Y), one byte for the read block size, then
// the board.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/tokens.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "support/memory_file_system.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class CountingLog : public velmaro::LogSink {
 public:
  std::size_t lines = 0;
  void Append(std::string_view line) override {
    Check(line.starts_with("Rad = "));
    ++lines;
  }
};

std::size_t Spaces(std::string_view line) {
  std::size_t n = 0;
  for (char c : line) n += c == ' ';
  return n;
}

struct Record {
  std::size_t lines;   // the lines after the keyword line that it consumes
  std::size_t points;  // the coordinate pairs in them
};

/// The record that a line starts when the walk reads it as a keyword line: a
/// line that is exactly one token once its final space is dropped.
Record RecordOf(std::string_view line) {
  if (line.ends_with(' ')) line.remove_suffix(1);
  static const std::set<std::string_view> kOnePair = {"CP", "FP", "FA", "CA",
                                                      "FV", "CV", "FS", "CS"};
  if (kOnePair.count(line)) return {1, 1};
  if (line == "CT" || line == "FT") return {1, 2};
  if (line == "COMP") return {6, 3};
  return {0, 0};
}

bool IsWholeDecimal(std::string_view token) {
  if (token.starts_with('+') || token.starts_with('-')) token.remove_prefix(1);
  return !token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos;
}

/// The coordinate pairs of a record on one line, as pcb-rnd writes pads:
/// a keyword other than COMP, a space, and the record's points as whole
/// numbers; none for any other line.
std::size_t OneLineRecordPoints(std::string_view line) {
  if (line.size() < 3 || line[2] != ' ') return 0;
  const Record record = RecordOf(line.substr(0, 2));
  if (record.points == 0) return 0;
  std::string_view data = line.substr(3);
  for (std::size_t i = 0; i < 2 * record.points; ++i) {
    const std::size_t space = data.find(' ');
    if (!IsWholeDecimal(data.substr(0, space))) return 0;
    data.remove_prefix(space == std::string_view::npos ? data.size() : space + 1);
  }
  return record.points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  velmaro::ParameterTexts parameters;
  for (std::string* text : {&parameters.x_offset, &parameters.y_offset, &parameters.angle,
                            &parameters.center_x, &parameters.center_y}) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    text->assign(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  velmaro::testing_support::MemoryFileSystem fs;
  // The same byte picks the read size and, with its high bit, the whole-board mode.
  auto mode = velmaro::TurnMode::kPositions;
  if (!rest.empty()) {
    const auto choice = static_cast<unsigned char>(rest[0]);
    fs.read_chunk = 1 + choice % 200;
    if (choice & 0x80) mode = velmaro::TurnMode::kWholeBoard;
    rest.remove_prefix(1);
  }
  fs.files["board"] = std::string(rest);
  CountingLog log;
  const velmaro::PointEnvironment environment{parameters, log, '.'};

  try {
    velmaro::RotateRun(fs, "board", "turned", environment, mode);
  } catch (const std::runtime_error& failure) {
    // Stopped by a coordinate or an angle beyond the arithmetic, or by a
    // whole-board turn that is no quarter turn: no output, no temporary
    // file, nothing left open.
    Check(dynamic_cast<const velmaro::EMathError*>(&failure) != nullptr ||
          (mode == velmaro::TurnMode::kWholeBoard &&
           dynamic_cast<const velmaro::EWholeBoardAngle*>(&failure) != nullptr));
    Check(fs.files.size() == 1);
    Check(fs.OpenCount() == 0);
    return 0;
  }
  Check(fs.OpenCount() == 0);
  Check(fs.files.size() == 2);
  const std::string& output = fs.files.at("turned");

  std::vector<std::string_view> written;
  for (std::size_t position = 0; position < output.size();) {
    const std::size_t end = output.find("\r\n", position);
    Check(end != std::string::npos);
    written.emplace_back(output.data() + position, end - position);
    position = end + 2;
  }
  for (std::string_view line : written) Check(line.find_first_of("\r\n") == std::string::npos);

  const std::vector<std::string> lines = velmaro::testing_support::InputLines(rest);
  Check(written.size() == lines.size() + 1);
  Check(written.back().empty());

  // Field edits and fills of the whole-board mode are checked by the unit
  // tests; here it must keep the line structure and fail cleanly.
  if (mode == velmaro::TurnMode::kWholeBoard) return 0;
  std::size_t points = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // A final space yields no token unless the line has more than 33 tokens.
    if (line.ends_with(' ') && Spaces(line) <= velmaro::kTokenSlots) line.remove_suffix(1);
    if (const std::size_t one_line = OneLineRecordPoints(lines[i]); one_line > 0) {
      Check(written[i].substr(0, 3) == line.substr(0, 3) && Spaces(written[i]) == Spaces(line));
      points += one_line;
      continue;
    }
    Check(written[i] == line);
    const Record record = RecordOf(lines[i]);
    points += record.points;
    i += record.lines;
  }
  Check(log.lines <= points);
  return 0;
}
