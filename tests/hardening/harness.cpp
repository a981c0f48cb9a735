/*
 * Builds large boards by repeating a test board, and runs velmaro-cli as a child process. StartCli
 * returns the child's pid without waiting; WaitCli reaps that pid and turns its status and capture
 * files into a CliResult. Both need the same capture prefix, since the file names are derived from
 * it on each side. RunCli chains the two and then removes the captures, which callers of the
 * separate pair keep.
 */
#include "harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "support/test_boards.h"

namespace velmaro::hardening {

namespace fs = std::filesystem;

std::string Board(std::string_view name, int times) {
  const std::string one = ReadFile(testing_support::TestBoardPath(name));
  std::string board;
  board.reserve(one.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) board += one;
  return board;
}

pid_t StartCli(const std::vector<std::string>& arguments, const std::string& capture,
               const std::vector<std::string>& environment) {
  std::vector<std::string> all{VELMARO_CLI};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // These pointers aim into the strings of `all`, which must not change or go away before execve
  // has read them.
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Built before fork(): the child only calls what is safe after it.
  std::vector<std::string> variables = environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    // The name keeps its '=', so an own "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=1" alone.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    const bool replaced =
        std::any_of(environment.begin(), environment.end(),
                    [name](const std::string& own) { return own.starts_with(name); });
    if (!replaced) variables.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // The captures are made here, not in the child: a child killed at once,
  // before it could open them, still leaves them, empty.
  const std::string out = capture + ".stdout";
  const std::string err = capture + ".stderr";
  // O_CLOEXEC closes this descriptor on exec, while the copy dup2 makes does not inherit the flag
  // and stays open.
  const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out_fd < 0) throw std::system_error(errno, std::generic_category(), out);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err_fd < 0) {
    ::close(out_fd);
    throw std::system_error(errno, std::generic_category(), err);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice. Codes 126 and 127 tell a failed redirection from a failed
    // execve.
    if (::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // Saved first, because close may overwrite errno.
  const int fork_error = errno;
  ::close(out_fd);
  ::close(err_fd);
  if (pid < 0) throw std::system_error(fork_error, std::generic_category(), "fork");
  return pid;
}

CliResult WaitCli(pid_t pid, const std::string& capture) {
  int status = 0;
  // A signal handled in this process can interrupt the wait, so EINTR only means trying again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  CliResult result;
  // A child killed by signal 9 gives exit_code -1 and signal 9; one that exits with 1 gives 1 and
  // 0.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadFile(capture + ".stdout");
  result.err = ReadFile(capture + ".stderr");
  return result;
}

CliResult RunCli(const std::vector<std::string>& arguments, const TempFolder& folder,
                 const std::vector<std::string>& environment) {
  // The captures live beside the scratch folder, so that they never count as
  // files of the run.
  const std::string capture = folder.path().string() + ".capture";
  CliResult result = WaitCli(StartCli(arguments, capture, environment), capture);
  std::error_code ignored;
  fs::remove(capture + ".stdout", ignored);
  fs::remove(capture + ".stderr", ignored);
  return result;
}

}  // namespace velmaro::hardening
