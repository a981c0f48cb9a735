// velmaro-cli: turns and shifts one Autotrax ASCII PCB board, for batch work.

#include <CLI/CLI.hpp>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arithmetic/numbers.h"
#include "board/board_capture.h"
#include "files/failure_message.h"
#include "files/in_out_error.h"
#include "picture_option.h"
#include "platform.h"
#include "run/board_box.h"
#include "run/parameter_reading.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "run/run_warnings.h"
#include "run/second_thread_choice.h"
#include "stream_log.h"

namespace {

constexpr char kStandardInput[] = "standard input";
constexpr char kStandardOutput[] = "standard output";
constexpr char kStandardError[] = "standard error";

/// The files of a run: "-" stands for standard input and output.
struct Files {
  std::string input;
  std::string output;

  std::string InputPath() const { return input == "-" ? "/dev/stdin" : input; }
  std::string OutputPath() const { return output == "-" ? "/dev/stdout" : output; }
  /// A file as messages name it.
  std::string Shown(const std::string& path) const {
    if (input == "-" && path == InputPath()) return kStandardInput;
    if (output == "-" && path == OutputPath()) return kStandardOutput;
    return path;
  }
  /// A file's failure as the message tells it: a file named as given, with
  /// its role; a standard stream by its name alone, which says its role.
  std::string FailureText(const velmaro::EInOutError& failure) const {
    const std::string shown = Shown(failure.file());
    if (shown == kStandardInput || shown == kStandardOutput || shown == kStandardError) {
      return velmaro::StreamFailureText(failure, shown);
    }
    return velmaro::FileFailureText(failure, shown);
  }
};

/// Reports a failure on standard error after the log lines made before it;
/// gives the exit code. `text` is the message as shown, its full stop
/// included.
int Failure(velmaro::cli::StreamLog& log, std::string_view text) {
  try {
    log.Flush();
  } catch (const velmaro::EInOutError&) {
    // The failure to report is the one that stopped the run.
  }
  std::cerr << "velmaro-cli: " << text << '\n';
  return 1;
}

/// A failure that belongs to the input's line `line`.
std::string LineFailureText(const Files& files, std::uint64_t line, std::string_view message) {
  return files.Shown(files.InputPath()) + ":" + std::to_string(line) + ": " +
         velmaro::WithFullStop(message);
}

/// The locale's decimal separator, whole (U+066B in ps_AF is two bytes of
/// UTF-8); "." when unreadable.
std::string LocaleDecimalSeparator() {
  std::string separator = ".";
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && point[0] != '\0') separator = point;
  }
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

/// An option's text as a warning quotes it, on one line: CR, LF and tab as
/// \r, \n and \t, the other control characters as \xNN; a backslash stays
/// as it is.
std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

/// The arguments as CLI11 should see them. CLI11 takes "--angle=" as the
/// option alone and would read the next argument as its text; what is meant
/// is the empty text.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> given = velmaro::cli::Utf8Arguments(argc, argv);
  std::vector<std::string> arguments;
  for (auto it = given.rbegin(); it != given.rend(); ++it) {  // CLI11 wants them last to first
    std::string argument = std::move(*it);
    if (argument.starts_with("--") && argument.ends_with('=') &&
        argument.find('=') == argument.size() - 1) {
      arguments.emplace_back();
      argument.pop_back();
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

constexpr char kUsageStart[] =
    "usage: velmaro-cli [--x-offset TEXT] [--y-offset TEXT] [--angle TEXT] [--center-x TEXT]"
    " [--center-y TEXT] [--center board] [--whole-board]";
constexpr char kUsageEnd[] = " [-q|--quiet] INPUT OUTPUT\n";

int UsageError(std::string_view message) {
  std::cerr << "velmaro-cli: " << message << "\n"
            << kUsageStart << velmaro::cli::kPictureUsage << kUsageEnd;
  return 2;
}

/// One warning line for each option whose text does not read as it says,
/// before the run: a reading may be why it fails.
void WarnOfReadings(const velmaro::ParameterTexts& parameters, bool board_centre) {
  struct Option {
    const char* name;
    const std::string& text;
    std::string (*note)(std::string_view);
    bool used;
  };
  const Option options[] = {
      {"--x-offset", parameters.x_offset, velmaro::IntegerReadingNote, true},
      {"--y-offset", parameters.y_offset, velmaro::IntegerReadingNote, true},
      {"--angle", parameters.angle, velmaro::AngleReadingNote, true},
      {"--center-x", parameters.center_x, velmaro::IntegerReadingNote, !board_centre},
      {"--center-y", parameters.center_y, velmaro::IntegerReadingNote, !board_centre},
  };
  for (const Option& option : options) {
    if (!option.used) continue;
    if (const std::string note = option.note(option.text); !note.empty()) {
      std::cerr << "velmaro-cli: warning: " << option.name << " \"" << Escaped(option.text) << "\" "
                << note << '\n';
    }
  }
}

/// With --center board the input is read twice, first for its box: a
/// stream can be read only once.
bool ReadableTwice(velmaro::FileSystem& system, const Files& files) {
  velmaro::FileInfo info;
  return files.input != "-" &&
         (system.Stat(files.input, info) < 0 || info.kind == velmaro::FileKind::kRegular);
}

}  // namespace

// What may escape is a failure to allocate while the options are set up:
// std::terminate is the right end for it.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  velmaro::cli::PrepareStandardStreams();
  CLI::App app{"Turns a Protel Autotrax ASCII PCB board about a centre by an angle and shifts it.",
               "velmaro-cli"};
  // CLI11 reads /name as an option on Windows; there it is a board's name.
  app.allow_windows_style_options(false);
  velmaro::ParameterTexts parameters;
  bool quiet = false;
  bool whole_board = false;
  Files files;
  app.add_option("--x-offset", parameters.x_offset, "X offset in 1/1000s")->default_str("0");
  app.add_option("--y-offset", parameters.y_offset, "Y offset in 1/1000s")->default_str("0");
  app.add_option("--angle", parameters.angle, "angle in degrees")->default_str("90");
  app.add_option("--center-x", parameters.center_x, "centre X in 1/1000s")->default_str("2000");
  app.add_option("--center-y", parameters.center_y, "centre Y in 1/1000s")->default_str("2000");
  std::string centre;
  app.add_option("--center", centre,
                 "board: turn about the centre of the input's bounding box, instead of "
                 "--center-x and --center-y")
      ->check(CLI::IsMember({"board"}));
  app.add_flag("--whole-board", whole_board,
               "turn pads, arcs, texts and fills with the board (quarter turns only)");
  std::string picture;
  velmaro::cli::AddPictureOption(app, picture);
  app.add_flag("-q,--quiet", quiet, "print no log lines");
  app.add_option("INPUT", files.input, "the board to read; - reads standard input")->required();
  app.add_option("OUTPUT", files.output,
                 "the board to write; - writes standard output (the log then goes to standard "
                 "error)")
      ->required();
  app.set_version_flag("--version", std::string("velmaro-cli ") + VELMARO_VERSION);

  try {
    app.parse(Arguments(argc, argv));
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  const bool board_centre = centre == "board";
  velmaro::FileSystem& system = velmaro::cli::RunFileSystem();
  if (board_centre && !ReadableTwice(system, files)) {
    return UsageError(
        "--center board reads INPUT twice, first for its box: INPUT must be a file, not standard "
        "input or a pipe");
  }
  velmaro::cli::StreamLog log(files.output == "-" ? stderr : stdout, quiet);
  // The picture's module is opened only when a picture is asked for.
  std::optional<velmaro::cli::PictureWriter> picture_writer;
  if (!picture.empty()) {
    try {
      picture_writer.emplace();
    } catch (const std::exception& failure) {
      return Failure(log, velmaro::WithFullStop(failure.what()));
    }
    if (const std::string problem =
            picture_writer->NameProblem(system, picture, files.input, files.output);
        !problem.empty()) {
      return UsageError(problem);
    }
  }

  const velmaro::PointEnvironment environment{
      parameters, log, velmaro::DecimalSeparatorText(LocaleDecimalSeparator())};
  velmaro::RunReport report;
  // The picture sees the bytes the run reads and writes; without one the run
  // goes to the file system directly and keeps no drawing.
  velmaro::BoardCapture capture(system);
  velmaro::FileSystem& fs = picture.empty() ? system : capture;
  velmaro::RunSettings settings(whole_board ? velmaro::TurnMode::kWholeBoard
                                            : velmaro::TurnMode::kPositions);
  // The parameters are the options' texts, fixed for the whole run.
  settings.second_thread = velmaro::SecondThreadPaysOff(system, files.InputPath());
  WarnOfReadings(parameters, board_centre);
  try {
    if (board_centre) {
      // A board without points keeps the centre of the options: nothing turns.
      if (const auto box =
              velmaro::ReadBoardBox(system, files.InputPath(), settings.mode, &report)) {
        const velmaro::Coordinates middle = velmaro::BoxCentre(*box);
        parameters.center_x = velmaro::DecimalText(middle.x);
        parameters.center_y = velmaro::DecimalText(middle.y);
      }
      report = {};  // the run's own report follows
    }
    velmaro::RotateRun(fs, files.InputPath(), files.OutputPath(), environment, settings, &report);
    if (picture_writer) picture_writer->Write(system, capture, parameters, picture);
  } catch (const velmaro::EWholeBoardAngle& failure) {
    return Failure(log, LineFailureText(files, failure.line(), failure.reason()));
  } catch (const velmaro::EMathError& failure) {
    return Failure(log, LineFailureText(files, report.line, failure.what()));
  } catch (const velmaro::EInOutError& failure) {
    return Failure(log, files.FailureText(failure));
  } catch (const std::exception& failure) {
    return Failure(log, velmaro::WithFullStop(failure.what()));
  }
  for (const std::string& warning : velmaro::RunWarnings(report, files.Shown(files.InputPath()))) {
    std::cerr << "velmaro-cli: warning: " << warning << '\n';
  }
  return 0;
}
