// velmaro-cli: turns and shifts one Autotrax ASCII PCB board, for batch work.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "failure_message.h"
#include "in_out_error.h"
#include "point_transform.h"
#include "rotate_run.h"

namespace {

class StandardOutputLog : public velmaro::LogSink {
 public:
  explicit StandardOutputLog(bool quiet) : quiet_(quiet) {}
  void Append(std::string_view line) override {
    if (quiet_) return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // A log that cannot be delivered fails the run before the output is put
    // in place.
    if (std::ferror(stdout)) throw velmaro::EInOutError(velmaro::InOutErrorCode(errno));
  }

 private:
  bool quiet_;
};

/// The first character of the locale's decimal separator, "." when unreadable.
char LocaleDecimalSeparator() {
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && point[0] != '\0') separator = point[0];
  }
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

/// The arguments as CLI11 should see them. CLI11 takes "--angle=" as the
/// option alone and would read the next argument as its text; what is meant
/// is the empty text.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = argc - 1; i > 0; --i) {  // CLI11 wants them last to first
    std::string argument = argv[i];
    if (argument.starts_with("--") && argument.ends_with('=') &&
        argument.find('=') == argument.size() - 1) {
      arguments.emplace_back();
      argument.pop_back();
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns a Protel Autotrax ASCII PCB board about a centre by an angle and shifts it.",
               "velmaro-cli"};
  velmaro::ParameterTexts parameters;
  bool quiet = false;
  bool whole_board = false;
  std::string input;
  std::string output;
  app.add_option("--x-offset", parameters.x_offset, "X offset in 1/1000s")->default_str("0");
  app.add_option("--y-offset", parameters.y_offset, "Y offset in 1/1000s")->default_str("0");
  app.add_option("--angle", parameters.angle, "angle in degrees")->default_str("90");
  app.add_option("--center-x", parameters.center_x, "centre X in 1/1000s")->default_str("2000");
  app.add_option("--center-y", parameters.center_y, "centre Y in 1/1000s")->default_str("2000");
  app.add_flag("--whole-board", whole_board,
               "turn pads, arcs, texts and fills with the board (quarter turns only)");
  app.add_flag("-q,--quiet", quiet, "print no log lines");
  app.add_option("INPUT", input, "the board to read")->required();
  app.add_option("OUTPUT", output, "the board to write")->required();
  app.set_version_flag("--version", std::string("velmaro-cli ") + VELMARO_VERSION);

  try {
    app.parse(Arguments(argc, argv));
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "velmaro-cli: " << e.what() << "\n"
              << "usage: velmaro-cli [--x-offset TEXT] [--y-offset TEXT] [--angle TEXT]"
                 " [--center-x TEXT] [--center-y TEXT] [--whole-board] [-q|--quiet] INPUT OUTPUT\n";
    return 2;
  }

  // A closed pipe on standard output is a write failure, not a kill that
  // would leave the temporary output behind.
  std::signal(SIGPIPE, SIG_IGN);
  StandardOutputLog log(quiet);
  const velmaro::PointEnvironment environment{parameters, log, LocaleDecimalSeparator()};
  try {
    velmaro::RotateRun(
        velmaro::SystemFileSystem(), input, output, environment,
        whole_board ? velmaro::TurnMode::kWholeBoard : velmaro::TurnMode::kPositions);
    if (std::fflush(stdout) != 0) throw velmaro::EInOutError(velmaro::InOutErrorCode(errno));
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::cerr << velmaro::WithFullStop(failure.what()) << '\n';
    return 1;
  }
  return 0;
}
