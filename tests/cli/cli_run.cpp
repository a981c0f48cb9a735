/*
 * Builds one shell command from quoted words, sends the program's two output streams to files in a
 * temporary folder, and reads them back once std::system returns, when they are complete. Program
 * and arguments are quoted, while the environment text is left for the shell to interpret.
 */
#include "cli_run.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace velmaro {

using testing_support::ReadFile;
using testing_support::TempFolder;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so it closes the word, adds an escaped quote and
  // reopens it: a'b becomes 'a'\''b'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& environment) {
  TempFolder streams;
  std::string command = environment + " " + Quoted(program);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " >" + Quoted(streams / "out") + " 2>" + Quoted(streams / "err") + " </dev/null";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), ReadFile(streams / "out"), ReadFile(streams / "err")};
}

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& environment) {
  return RunProgram(VELMARO_CLI, arguments, environment);
}

std::vector<std::string> SplitLf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string InFolder(const TempFolder& folder, const std::string& name) {
  return name.starts_with('/') || name == "-" ? name : folder / name;
}

}  // namespace velmaro
