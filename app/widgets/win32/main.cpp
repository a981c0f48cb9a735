// The Windows program: the window over the Win32 widget set. An optional
// FILE starts it as if FILE had been dropped on it; --help and --version
// answer in a box, as a program without a console can.

#include <windows.h>
// windows.h first: shellapi.h takes its types from it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "text.h"
#include "unit1.h"

namespace {

constexpr char kUsage[] =
    "Usage: velmaro [FILE]\n\n"
    "Turns a Protel Autotrax ASCII PCB board about a centre by an angle and shifts it.\n\n"
    "FILE: a board to turn, as if dropped on the window: the next \"Rotate\" asks only for the "
    "output.\n\n"
    "--help: this text\n--version: the version";

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* given = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(given[i]);
  LocalFree(given);
  return arguments;
}

std::string AbsolutePath(const std::wstring& path) {
  std::wstring absolute(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  absolute.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(absolute.size()),
                                   absolute.data(), nullptr));
  return win32::Utf8(absolute);
}

}  // namespace

int main() {
  const std::vector<std::wstring> arguments = Arguments();
  for (const std::wstring& argument : arguments) {
    if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
      ShowMessage(kUsage);
      return 0;
    }
    if (argument == L"--version" || argument == L"-v") {
      ShowMessage("velmaro " VELMARO_VERSION);
      return 0;
    }
  }
  if (arguments.size() > 1) {
    ShowMessage(kUsage);
    return 1;
  }

  TForm1 form;
  Form1 = &form;
  if (!arguments.empty()) form.TakeInput(AbsolutePath(arguments.front()));
  form.Show();
  return Application::Run();
}
