/*
 * Stream and argument helpers for POSIX systems, with stream errors taken from errno.
 */
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "files/system_errors.h"
#include "platform.h"

namespace velmaro::cli {

void PrepareStandardStreams() {
  std::signal(SIGPIPE, SIG_IGN);
}

// Call it right after the failure, before another call changes errno.
int LastStreamError() {
  return errno;
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace velmaro::cli
