// velmaro-cli.exe stopped from outside on Windows. By Ctrl+C, Ctrl+Break, a
// closed console, a logoff or a shutdown it removes its temporary file and
// ends with STATUS_CONTROL_C_EXIT; killed (taskkill /F) it leaves no
// temporary file either, as the system deletes it with the run's handles.
// Either way the earlier output stays byte for byte.
//
// How the events come: a console sends an event to each of its processes by
// starting a thread in it at kernelbase's CtrlRoutine, with the event. Ctrl+C
// is sent here with GenerateConsoleCtrlEvent; the others by starting that
// thread ourselves, since wine 8 sends no Ctrl+Break (GenerateConsoleCtrlEvent
// fails for it) and has no console to close, no logoff and no shutdown. The
// run shares this program's process group: a new group ignores Ctrl+C, and
// under wine every event.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace {

using velmaro::testing_support::ReadFile;
using velmaro::testing_support::TempFolder;
using velmaro::testing_support::TestBoardPath;
using velmaro::testing_support::WriteFile;

constexpr std::string_view kEarlier = "the earlier board\r\nFT\r\n1 2 3 4\r\n";

std::wstring Wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::wstring CliProgram() {
  std::string program = VELMARO_CLI;
  // Built on the machine that runs wine: its paths are under Z:.
  if (program.front() == '/') {
    std::replace(program.begin(), program.end(), '/', '\\');
    program = "Z:" + program;
  }
  return Wide(program);
}

/// velmaro-cli.exe started with its input a pipe that the test writes.
class CliRun {
 public:
  CliRun(const std::vector<std::string>& arguments, const std::string& errors) {
    std::wstring command = L"\"" + CliProgram() + L"\"";
    for (const std::string& argument : arguments) command += L" \"" + Wide(argument) + L"\"";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input = nullptr;
    if (!CreatePipe(&input, &input_, &inherited, 1 << 20)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    const HANDLE error_file =
        CreateFileW(Wide(errors).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = error_file;
    startup.hStdError = error_file;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
    CloseHandle(input);
    CloseHandle(error_file);
  }
  ~CliRun() {
    if (process_ != nullptr) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
    EndInput();
  }
  CliRun(const CliRun&) = delete;
  CliRun& operator=(const CliRun&) = delete;

  bool Started() const { return process_ != nullptr; }
  HANDLE Process() const { return process_; }

  bool Feed(std::string_view bytes) {
    DWORD written = 0;
    return ::WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  void EndInput() {
    if (input_ != nullptr) CloseHandle(input_);
    input_ = nullptr;
  }
  /// The run's exit code once it has ended; a run still going after a
  /// minute has hung, and is ended with 259 (STILL_ACTIVE).
  DWORD ExitCode() {
    if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
};

/// This program stays when Ctrl+C comes to its process group: a handler of
/// its own, not the ignoring of Ctrl+C that the runs would inherit.
BOOL WINAPI KeepRunning(DWORD) {
  return TRUE;
}

/// A console of this program's own, made once, so that Ctrl+C reaches this
/// program and its runs alone, never what started it; the standard handles
/// stay.
class OwnConsole : public ::testing::Environment {
 public:
  void SetUp() override {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    SetConsoleCtrlHandler(KeepRunning, TRUE);
  }
};

::testing::Environment* const own_console = ::testing::AddGlobalTestEnvironment(new OwnConsole);

class StoppedRun : public ::testing::Test {
 protected:
  StoppedRun() { WriteFile(output_, kEarlier); }

  /// Starts a run into the output and gives it the first half of a board,
  /// so that it waits for the rest mid-board, its temporary file made.
  void StartMidBoard() {
    run_.emplace(std::vector<std::string>{"-q", "-", output_}, errors_);
    ASSERT_TRUE(run_->Started()) << GetLastError();
    ASSERT_TRUE(run_->Feed(std::string_view(board_).substr(0, board_.size() / 2)));
    for (int wait = 0; wait < 10000 && folder_.LeftoverTemporaries().empty(); ++wait) Sleep(1);
    const std::vector<std::string> temporaries = folder_.LeftoverTemporaries();
    ASSERT_EQ(temporaries.size(), 1u) << ReadFile(errors_);
    // Out of sight as it is written (under wine any name with a leading dot
    // is shown hidden; tests/files checks the attribute itself).
    const DWORD attributes = GetFileAttributesW(Wide(folder_ / temporaries.front()).c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  }

  void ExpectTheEarlierOutputAlone() {
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"turned.pcb"});
    EXPECT_EQ(ReadFile(output_), kEarlier);
  }

  TempFolder folder_;
  TempFolder capture_;
  const std::string output_ = folder_ / "turned.pcb";
  const std::string errors_ = capture_ / "errors";
  const std::string board_ = ReadFile(TestBoardPath("kicad_DEMO.PCB"));
  std::optional<CliRun> run_;
};

struct StopEvent {
  const char* name;
  DWORD event;
};

class StoppedByEvent : public StoppedRun, public ::testing::WithParamInterface<StopEvent> {};

/// Sends `event` to the run as its console would.
void Send(DWORD event, HANDLE run) {
  if (event == CTRL_C_EVENT) {
    // To this program's process group, which the run is in.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    return;
  }
  // A FARPROC is any function: cast by way of the type that stands for any.
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr);
  const HANDLE thread = CreateRemoteThread(run, nullptr, 0, routine,
                                           reinterpret_cast<void*>(DWORD_PTR{event}), 0, nullptr);
  ASSERT_NE(thread, nullptr) << GetLastError();
  CloseHandle(thread);
}

TEST_P(StoppedByEvent, RemovesTheTemporaryFileAndKeepsTheEarlierOutput) {
  ASSERT_NO_FATAL_FAILURE(StartMidBoard());
  ASSERT_NO_FATAL_FAILURE(Send(GetParam().event, run_->Process()));
  EXPECT_EQ(run_->ExitCode(), static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) << ReadFile(errors_);
  ExpectTheEarlierOutputAlone();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Events, StoppedByEvent, ::testing::Values(
    StopEvent{"CtrlC",    CTRL_C_EVENT},
    StopEvent{"CtrlBreak", CTRL_BREAK_EVENT},
    StopEvent{"Close",    CTRL_CLOSE_EVENT},
    StopEvent{"Logoff",   CTRL_LOGOFF_EVENT},
    StopEvent{"Shutdown", CTRL_SHUTDOWN_EVENT}),
    [](const ::testing::TestParamInfo<StopEvent>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StoppedRun, KilledItLeavesNoTemporaryFileAndTheEarlierOutput) {
  ASSERT_NO_FATAL_FAILURE(StartMidBoard());
  ASSERT_TRUE(TerminateProcess(run_->Process(), 1));
  EXPECT_EQ(run_->ExitCode(), 1u);
  ExpectTheEarlierOutputAlone();
}

TEST_F(StoppedRun, NotStoppedItPutsTheNewOutputInSight) {
  ASSERT_NO_FATAL_FAILURE(StartMidBoard());
  ASSERT_TRUE(run_->Feed(std::string_view(board_).substr(board_.size() / 2)));
  run_->EndInput();
  EXPECT_EQ(run_->ExitCode(), 0u) << ReadFile(errors_);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"turned.pcb"});
  EXPECT_NE(ReadFile(output_), kEarlier);
  const DWORD attributes = GetFileAttributesW(Wide(output_).c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
}

}  // namespace
