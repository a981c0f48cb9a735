#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "files/system_errors.h"
#include "platform.h"

namespace velmaro::cli {

void PrepareStandardStreams() {
  // Boards and logs are bytes: LF must not become CR LF on the way out.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The log is UTF-8, file names beyond the ANSI code page included; a
  // console shows it so. Pipes and files get the bytes as they are anyway.
  SetConsoleOutputCP(CP_UTF8);
}

int LastStreamError() {
  return static_cast<int>(_doserrno);
}

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

std::vector<std::string> Utf8Arguments(int, char**) {
  // The narrow arguments are in the ANSI code page; file names need all of
  // Unicode.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    argument.pop_back();  // the terminating NUL
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace velmaro::cli
