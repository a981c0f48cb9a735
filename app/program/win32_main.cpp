// The Windows program: the window over the Win32 widget set. An optional
// FILE starts it as if FILE had been dropped on it; --help and --version
// answer in a box, as a program without a console can.

#include <windows.h>
// windows.h first: shellapi.h takes its types from it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "form/unit1.h"
#include "program/program_description.h"
#include "win32_widgets/text.h"

namespace {

std::string Usage() {
  return std::string("Usage: ") + program::kName + " [FILE]\n\n" + program::kWhatItDoes +
         "\n\nFILE: " + program::kFileArgument + ".\n\n--help: this text\n--version: the version";
}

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
      ShowMessage(Usage());
      return 0;
    }
    if (argument == L"--version" || argument == L"-v") {
      ShowMessage(program::kVersionLine);
      return 0;
    }
  }
  if (arguments.size() > 1) {
    ShowMessage(Usage());
    return 1;
  }

  TForm1 form;
  Form1 = &form;
  if (!arguments.empty()) form.TakeInput(AbsolutePath(arguments.front()));
  form.Show();
  return Application::Run();
}
