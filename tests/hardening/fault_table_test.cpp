// Faults injected through the file-system seam, one table row per fault: the
// message the user sees, what the output's name holds afterwards (the earlier
// file byte for byte, or no file; the new one after a failed folder sync, as
// the rename came first), no temporary file, no descriptor left open, and
// which log lines were made before the failure. Each row runs with the new
// file made unnamed (O_TMPFILE) and with it made under a temporary name, as
// where the file system has no unnamed files.
//
// velmaro-cli shows every failure as "velmaro-cli: ROLE FILE: CAUSE: " and
// WithFullStop(what()) on standard error (FileFailureText) and exits with 1;
// the rows give the cause and the message, and the failure's role follows
// from the file it belongs to. real_faults_test.cpp runs the real twins of
// these faults through velmaro-cli itself.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "files/failure_message.h"
#include "files/file_system.h"
#include "files/in_out_error.h"
#include "files/pass_through_file_system.h"
#include "files/system_errors.h"
#include "files/text_file.h"
#include "harness.h"
#include "run/rotate_run.h"
#include "support/fault_file_system.h"

namespace velmaro::hardening {
namespace {

using testing_support::Fault;
using testing_support::FaultFileSystem;
using testing_support::FileCall;
using testing_support::kCreatingCalls;
using testing_support::Lasting;
using testing_support::NoUnnamedFiles;

enum class Call {
  kOpenInput,     // opening the board to read
  kOpenFolder,    // creating the new file in the output's folder, unnamed or not
  kOpenReplaced,  // opening an existing output that the run replaces
  kRead,
  kWrite,
  kShortWrites,  // every write takes at most 1000 bytes: no failure at all
  kFsync,
  kCloseInput,
  kCloseOutput,
  kLink,  // naming the unnamed file
  kRename,
  kSyncFolder,  // after the rename
};

/// Which log lines the rotate run has made when the fault strikes.
enum class LogAtFault { kNone, kPartOfRun, kWholeRun };

struct FaultCase {
  const char* name;
  Call call;
  int occurrence;       // the call's first, second, ... time
  int error;            // the errno it fails with; 0: a write that takes nothing
  const char* cause;    // in plain words, where the message hides it; "" for none
  const char* message;  // as velmaro-cli shows it; "" for a run that succeeds
  LogAtFault log;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.name;
}

/// Whether a failure of the call belongs to the input; the others belong to
/// the output.
bool OnInput(Call call) {
  return call == Call::kOpenInput || call == Call::kRead || call == Call::kCloseInput;
}

/// The failure as FileFailureText tells it, of the file that `role` plays.
std::string Told(const FaultCase& fault, const std::string& role, const std::string& file) {
  std::string text = (role.empty() ? "" : role + " ") + file + ": ";
  if (*fault.cause != '\0') text += std::string(fault.cause) + ": ";
  return text + fault.message;
}

/// How the output's new file is made.
enum class Creation { kUnnamed, kNamed };

std::string Shown(Creation creation) {
  return creation == Creation::kUnnamed ? "unnamed" : "under a temporary name";
}

/// Where the system makes unnamed files: the ways to run each row.
std::vector<Creation> Creations(const std::string& folder) {
  FileHandle file;
  if (SystemFileSystem().OpenUnnamed(folder, file) < 0) return {Creation::kNamed};
  SystemFileSystem().Close(file);
  return {Creation::kUnnamed, Creation::kNamed};
}

bool Applies(const FaultCase& fault, Creation creation) {
  return fault.call != Call::kLink || creation == Creation::kUnnamed;
}

/// The run has put the new file in place when the fault strikes.
bool Renamed(const FaultCase& fault) {
  return fault.call == Call::kSyncFolder;
}

/// The row's fault as the fault file system makes it: once, at the call's
/// occurrence. Short writes are no fault.
std::vector<Fault> FaultsOf(const FaultCase& fault) {
  const auto at = [&fault](std::vector<FileCall> calls, std::vector<FileCall> opened_by = {}) {
    return std::vector<Fault>{Fault{std::move(calls), fault.occurrence, -fault.error,
                                    Lasting::kOnce, std::move(opened_by)}};
  };
  switch (fault.call) {
    case Call::kOpenInput:
      return at({FileCall::kOpenToRead});
    case Call::kOpenFolder:
      return at(kCreatingCalls);
    case Call::kOpenReplaced:
      return at({FileCall::kOpenToHold});
    case Call::kRead:
      return at({FileCall::kRead});
    case Call::kWrite:
      return at({FileCall::kWrite});
    case Call::kShortWrites:
      return {};
    case Call::kFsync:
      return at({FileCall::kFsync});
    case Call::kCloseInput:
      return at({FileCall::kClose}, {FileCall::kOpenToRead});
    case Call::kCloseOutput:
      return at({FileCall::kClose}, kCreatingCalls);
    case Call::kLink:
      return at({FileCall::kLink});
    case Call::kRename:
      return at({FileCall::kRename});
    case Call::kSyncFolder:
      return at({FileCall::kSyncFolder});
  }
  return {};
}

/// Every write takes at most 1000 bytes: no failure, but a writer that took
/// a short count for the whole would lose bytes.
class ShortWrites : public PassThroughFileSystem {
 public:
  ShortWrites(FileSystem& inner, std::function<void()> writing)
      : PassThroughFileSystem(inner), writing_(std::move(writing)) {}

  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override {
    writing_();
    return inner().Write(file, buffer, std::min<std::size_t>(size, 1000));
  }

 private:
  std::function<void()> writing_;
};

/// The real file system as a row runs on it: the row's fault, or its short
/// writes, on a system without unnamed files where the row makes the new
/// file under a name; with the log's size when the fault struck.
class RowFileSystem {
 public:
  RowFileSystem(const FaultCase& fault, std::function<std::size_t()> log_size,
                Creation creation = Creation::kUnnamed)
      : log_size_(std::move(log_size)),
        short_writes_(SystemFileSystem(), [this] { Struck(); }),
        faulty_(fault.call == Call::kShortWrites ? short_writes_ : SystemFileSystem(),
                FaultsOf(fault), [this] { Struck(); }),
        files_(faulty_, creation == Creation::kNamed ? std::vector<Fault>{NoUnnamedFiles()}
                                                     : std::vector<Fault>{}) {}

  FileSystem& files() { return files_; }
  bool fired() const { return log_at_fault_.has_value(); }
  std::size_t log_at_fault() const { return log_at_fault_.value_or(0); }

 private:
  void Struck() { log_at_fault_ = log_size_(); }

  std::function<std::size_t()> log_size_;
  std::optional<std::size_t> log_at_fault_;
  ShortWrites short_writes_;
  FaultFileSystem faulty_;
  FaultFileSystem files_;
};

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

mode_t Mode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

constexpr std::string_view kPrevious = "the previous board\r\nFT\r\n1 2 3 4\r\n";
constexpr mode_t kPreviousMode = 0640;

/// The output's name before the run: absent, or an earlier file.
struct Previous {
  bool exists;
};

bool Applies(const FaultCase& fault, Previous previous) {
  return fault.call != Call::kOpenReplaced || previous.exists;
}

void PrepareOutput(const std::string& output, Previous previous) {
  std::filesystem::remove(output);
  if (!previous.exists) return;
  WriteFile(output, kPrevious);
  ::chmod(output.c_str(), kPreviousMode);
}

/// What a failed run must leave: the earlier file as it was, or none.
void ExpectOutputKept(const std::string& output, Previous previous) {
  if (previous.exists) {
    ASSERT_TRUE(Exists(output));
    EXPECT_EQ(ReadFile(output), kPrevious);
    EXPECT_EQ(Mode(output), kPreviousMode);
  } else {
    EXPECT_FALSE(Exists(output));
  }
}

// The board is five copies of the demo board, 333 kB: several output blocks,
// thousands of points.
class RotateRunFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    WriteFile(Input(), Board("kicad_DEMO.PCB", 5));
    reference_log_ = new RecordingLog;
    ParameterTexts parameters;
    RotateRun(SystemFileSystem(), Input(), *folder_ / "reference.pcb",
              {parameters, *reference_log_, '.'});
    reference_output_ = new std::string(ReadFile(*folder_ / "reference.pcb"));
    std::filesystem::remove(*folder_ / "reference.pcb");
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete reference_log_;
    delete reference_output_;
  }
  static std::string Input() { return *folder_ / "board.pcb"; }

  /// The log lines of a run of the library, on one thread, that meets the
  /// same fault.
  static std::size_t LoggedAtFault(const FaultCase& fault, Previous previous, Creation creation) {
    const std::string output = *folder_ / "library-turned.pcb";
    PrepareOutput(output, previous);
    RecordingLog log;
    ParameterTexts parameters;
    RowFileSystem fs(
        fault, [&log] { return log.lines.size(); }, creation);
    try {
      RotateRun(fs.files(), Input(), output, {parameters, log, '.'});
    } catch (const EInOutError&) {
      // The fault, which FailsCleanly checks.
    }
    std::filesystem::remove(output);
    return log.lines.size();
  }

  static TempFolder* folder_;
  static RecordingLog* reference_log_;
  static std::string* reference_output_;
};

TempFolder* RotateRunFault::folder_ = nullptr;
RecordingLog* RotateRunFault::reference_log_ = nullptr;
std::string* RotateRunFault::reference_output_ = nullptr;

TEST_P(RotateRunFault, FailsCleanly) {
  const FaultCase& fault = GetParam();
  const std::string board = ReadFile(Input());
  const std::string output = *folder_ / "turned.pcb";
  const std::vector<std::string>& whole_log = reference_log_->lines;

  // The lines one thread logs before the fault, over a new file and over an
  // earlier one; a run with the second thread logs the same lines.
  for (const Creation creation : Creations(folder_->path().string())) {
    if (!Applies(fault, creation)) continue;
    SCOPED_TRACE("the new file made " + Shown(creation));
    std::size_t one_thread_logged[2] = {0, 0};
    for (const bool second_thread : {false, true})
      for (Previous previous : {Previous{false}, Previous{true}}) {
        if (!Applies(fault, previous)) continue;
        SCOPED_TRACE(previous.exists ? "over an earlier file" : "to a new file");
        SCOPED_TRACE(second_thread ? "with the second thread" : "on one thread");
        PrepareOutput(output, previous);
        const int descriptors = OpenDescriptors();
        RecordingLog log;
        ParameterTexts parameters;
        RowFileSystem fs(
            fault, [&log] { return log.lines.size(); }, creation);
        RunSettings settings;
        settings.second_thread = second_thread;

        std::string message;
        std::string file;
        std::string told;
        try {
          RotateRun(fs.files(), Input(), output, {parameters, log, '.'}, settings);
        } catch (const EInOutError& failure) {
          message = WithFullStop(failure.what());
          file = failure.file();
          told = FileFailureText(failure, file);
        }

        ASSERT_TRUE(fs.fired()) << "the fault was never reached";
        EXPECT_EQ(message, fault.message);
        if (*fault.message != '\0') {
          const bool on_input = OnInput(fault.call);
          EXPECT_EQ(file, on_input ? Input() : output);
          EXPECT_EQ(told, Told(fault, on_input ? kBoardToTurnRole : kOutputRole, file));
        }
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(folder_->LeftoverTemporaries(), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(Input()), board);
        if (*fault.message == '\0') {
          EXPECT_EQ(ReadFile(output), *reference_output_);
          EXPECT_EQ(log.lines, whole_log);
          if (previous.exists) {
            EXPECT_EQ(Mode(output), kPreviousMode);
          }
          continue;
        }
        if (Renamed(fault)) {
          EXPECT_EQ(ReadFile(output), *reference_output_);
        } else {
          ExpectOutputKept(output, previous);
        }

        // The run stops at the fault: no point is turned after it, and the
        // points before it were logged as in a run without fault. The second
        // thread gives the log the lines of points turned before the fault, and
        // may do so after it has struck.
        if (second_thread) {
          EXPECT_EQ(log.lines.size(), one_thread_logged[previous.exists]);
        } else {
          EXPECT_EQ(log.lines.size(), fs.log_at_fault());
          one_thread_logged[previous.exists] = log.lines.size();
        }
        ASSERT_LE(log.lines.size(), whole_log.size());
        EXPECT_TRUE(std::equal(log.lines.begin(), log.lines.end(), whole_log.begin()));
        switch (fault.log) {
          case LogAtFault::kNone:
            EXPECT_TRUE(log.lines.empty());
            break;
          case LogAtFault::kPartOfRun:
            EXPECT_GT(log.lines.size(), 0u);
            EXPECT_LT(log.lines.size(), whole_log.size());
            break;
          case LogAtFault::kWholeRun:
            EXPECT_EQ(log.lines.size(), whole_log.size());
            break;
        }
      }
  }
}

/// The fault as the shim preloaded into velmaro-cli reads it.
std::string ShimSetting(const FaultCase& fault) {
  const char* call = "";
  switch (fault.call) {
    case Call::kOpenInput:
      call = "open-input";
      break;
    case Call::kOpenFolder:
      call = "open-folder";
      break;
    case Call::kOpenReplaced:
      call = "open-replaced";
      break;
    case Call::kRead:
      call = "read";
      break;
    case Call::kWrite:
      call = "write";
      break;
    case Call::kShortWrites:
      call = "short-writes";
      break;
    case Call::kFsync:
      call = "fsync";
      break;
    case Call::kCloseInput:
      call = "close-input";
      break;
    case Call::kCloseOutput:
      call = "close-output";
      break;
    case Call::kLink:
      call = "link";
      break;
    case Call::kRename:
      call = "rename";
      break;
    case Call::kSyncFolder:
      call = "sync-folder";
      break;
  }
  return std::string(call) + " " + std::to_string(fault.occurrence) + " " +
         std::to_string(fault.error);
}

std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + "\n";
  return text;
}

// The same faults in velmaro-cli itself, made by a shim preloaded into it: the
// exit code, the message on standard error, the log lines on standard output
// up to the fault and none after it.
TEST_P(RotateRunFault, ThroughVelmaroCli) {
  const FaultCase& fault = GetParam();
  const std::string output = *folder_ / "cli-turned.pcb";
  const std::vector<std::string>& whole_log = reference_log_->lines;
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  for (const Creation creation : Creations(folder_->path().string())) {
    if (!Applies(fault, creation)) continue;
    SCOPED_TRACE("the new file made " + Shown(creation));
    std::vector<std::string> environment = {
        "LD_PRELOAD=" VELMARO_FAULT_SHIM,
        "VELMARO_FAULT=" + ShimSetting(fault),
        "LC_ALL=C",
        // The shim comes before the sanitizer runtime in a sanitizer build.
        "ASAN_OPTIONS=" + std::string(asan_options ? asan_options : "") +
            ":verify_asan_link_order=0",
    };
    if (creation == Creation::kNamed) environment.push_back("VELMARO_NO_UNNAMED=1");

    for (Previous previous : {Previous{false}, Previous{true}}) {
      if (!Applies(fault, previous)) continue;
      SCOPED_TRACE(previous.exists ? "over an earlier file" : "to a new file");
      PrepareOutput(output, previous);

      const CliResult result = RunCli({Input(), output}, *folder_, environment);

      constexpr std::string_view kMarker = "-- fault --\n";
      const std::size_t marker = result.out.find(kMarker);
      ASSERT_NE(marker, std::string::npos) << "the fault was never reached: " << result.err;
      const std::string before = result.out.substr(0, marker);
      const std::string after = result.out.substr(marker + kMarker.size());
      EXPECT_EQ(folder_->LeftoverTemporaries(), std::vector<std::string>{});
      if (*fault.message == '\0') {
        EXPECT_EQ(result.exit_code, 0);
        // The demo board turned by the defaults leaves the area at one corner.
        EXPECT_TRUE(result.err.starts_with("velmaro-cli: warning: 3110 points (of 18780) outside"))
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(before + after, Joined(whole_log, whole_log.size()));
        EXPECT_EQ(ReadFile(output), *reference_output_);
        continue;
      }
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.err, "velmaro-cli: " +
                                (OnInput(fault.call) ? Told(fault, kBoardToTurnRole, Input())
                                                     : Told(fault, kOutputRole, output)) +
                                "\n");
      if (Renamed(fault)) {
        EXPECT_EQ(ReadFile(output), *reference_output_);
      } else {
        ExpectOutputKept(output, previous);
      }
      // The log is written in blocks, and the second thread's lines reach it
      // in order after their batch: lines of points turned before the fault
      // may follow the mark. They are those a run of the library logs.
      const std::string printed = before + after;
      const std::size_t logged =
          static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n'));
      ASSERT_LE(logged, whole_log.size());
      EXPECT_EQ(printed, Joined(whole_log, logged));
      EXPECT_EQ(logged, LoggedAtFault(fault, previous, creation));
      switch (fault.log) {
        case LogAtFault::kNone:
          EXPECT_EQ(logged, 0u);
          break;
        case LogAtFault::kPartOfRun:
          EXPECT_GT(logged, 0u);
          EXPECT_LT(logged, whole_log.size());
          break;
        case LogAtFault::kWholeRun:
          EXPECT_EQ(logged, whole_log.size());
          break;
      }
    }
  }
}

// The rename has been made when the folder's fsync fails: the message says so.
constexpr char kFolderNotSynced[] =
    "The new file is in place under this name, but its folder could not be synced (I/O error "
    "1117): a power cut may still undo the rename.";

// clang-format off
const FaultCase kRotateRunFaults[] = {
  {"InputOpenRefused",        Call::kOpenInput,    1, EACCES, "the file may not be read",      "File access denied.",   LogAtFault::kNone},
  {"InputOpenTooManyFiles",   Call::kOpenInput,    1, EMFILE, "",                              "Too many open files.",  LogAtFault::kNone},
  {"OutputFolderRefused",     Call::kOpenFolder,   1, EACCES, "its folder may not be written", "File access denied.",   LogAtFault::kNone},
  {"OutputFolderReadOnly",    Call::kOpenFolder,   1, EROFS,  "its folder may not be written", "File access denied.",   LogAtFault::kNone},
  {"OutputFolderNoInodes",    Call::kOpenFolder,   1, ENOSPC, "the disk is full",              "I/O error 28.",         LogAtFault::kNone},
  {"ReplacedOutputRefused",   Call::kOpenReplaced, 1, EACCES, "the file may not be written",   "File access denied.",   LogAtFault::kNone},
  {"InputReadFails",          Call::kRead,         3, EIO,    "",                              "I/O error 1117.",       LogAtFault::kPartOfRun},
  {"DiskFullFirstBlock",      Call::kWrite,        1, ENOSPC, "the disk is full",              "I/O error 28.",         LogAtFault::kPartOfRun},
  {"DiskFullLaterBlock",      Call::kWrite,        3, ENOSPC, "the disk is full",              "I/O error 28.",         LogAtFault::kPartOfRun},
  {"WriteTakesNothing",       Call::kWrite,        2, 0,      "the disk is full",              "I/O error 28.",         LogAtFault::kPartOfRun},
  {"QuotaExceeded",           Call::kWrite,        2, EDQUOT, "",                              "I/O error 122.",        LogAtFault::kPartOfRun},
  {"DeviceErrorOnWrite",      Call::kWrite,        4, EIO,    "",                              "I/O error 1117.",       LogAtFault::kPartOfRun},
  {"ShortWritesSucceed",      Call::kShortWrites,  1, 0,      "",                              "",                      LogAtFault::kWholeRun},
  {"FsyncFails",              Call::kFsync,        1, EIO,    "",                              "I/O error 1117.",       LogAtFault::kWholeRun},
  {"OutputCloseFails",        Call::kCloseOutput,  1, EIO,    "",                              "I/O error 1117.",       LogAtFault::kWholeRun},
  {"OutputCloseDiskFull",     Call::kCloseOutput,  1, ENOSPC, "the disk is full",              "I/O error 28.",         LogAtFault::kWholeRun},
  {"InputCloseFails",         Call::kCloseInput,   1, EIO,    "",                              "I/O error 1117.",       LogAtFault::kWholeRun},
  {"RenameRefused",           Call::kRename,       1, EACCES, "",                              "File access denied.",   LogAtFault::kWholeRun},
  {"RenameAcrossDevices",     Call::kRename,       1, EXDEV,  "",                              "I/O error 18.",         LogAtFault::kWholeRun},
  {"LinkRefused",             Call::kLink,         1, EACCES, "its folder may not be written", "File access denied.",   LogAtFault::kWholeRun},
  {"LinkDiskFull",            Call::kLink,         1, ENOSPC, "the disk is full",              "I/O error 28.",         LogAtFault::kWholeRun},
  {"FolderSyncFails",         Call::kSyncFolder,   1, EIO,    "",                              kFolderNotSynced,        LogAtFault::kWholeRun},
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, RotateRunFault, ::testing::ValuesIn(kRotateRunFaults), CaseName);

// The window's memo save writes its lines through the same output text file:
// the output-side faults must leave the file's name as untouched.
class MemoSaveFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MemoSaveFault, FailsCleanly) {
  const FaultCase& fault = GetParam();
  TempFolder folder;
  const std::string output = folder / "memo.txt";
  // 20000 log-like lines, about 900 kB: many output blocks.
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back("Rad = 1414.2135623731 angle = " + std::to_string(i) + " 3000 3000");
    expected += lines.back() + "\r\n";
  }

  for (const Creation creation : Creations(folder.path().string()))
    for (Previous previous : {Previous{false}, Previous{true}}) {
      if (!Applies(fault, previous) || !Applies(fault, creation)) continue;
      SCOPED_TRACE("the new file made " + Shown(creation));
      SCOPED_TRACE(previous.exists ? "over an earlier file" : "to a new file");
      PrepareOutput(output, previous);
      const int descriptors = OpenDescriptors();
      std::size_t written = 0;
      RowFileSystem fs(
          fault, [&written] { return written; }, creation);

      std::string message;
      std::string told;
      try {
        OutputTextFile file(fs.files(), output);
        for (const std::string& line : lines) {
          file.Write(line);
          file.WriteLineEnd();
          ++written;
        }
        file.Close();
      } catch (const EInOutError& failure) {
        message = WithFullStop(failure.what());
        told = FileFailureText(failure, failure.file());
      }

      ASSERT_TRUE(fs.fired()) << "the fault was never reached";
      EXPECT_EQ(message, fault.message);
      // The memo's file has no role in a run.
      if (*fault.message != '\0') {
        EXPECT_EQ(told, Told(fault, "", output));
      }
      EXPECT_EQ(OpenDescriptors(), descriptors);
      EXPECT_EQ(folder.LeftoverTemporaries(), std::vector<std::string>{});
      if (*fault.message == '\0' || Renamed(fault)) {
        EXPECT_EQ(ReadFile(output), expected);
      } else {
        ExpectOutputKept(output, previous);
      }
      // The save stops at the fault.
      EXPECT_EQ(written, fault.log == LogAtFault::kWholeRun ? lines.size() : fs.log_at_fault());
      if (fault.log == LogAtFault::kPartOfRun) {
        EXPECT_LT(written, lines.size());
      }
    }
}

// clang-format off
const FaultCase kMemoSaveFaults[] = {
  {"FolderRefused",       Call::kOpenFolder,   1, EACCES, "its folder may not be written", "File access denied.", LogAtFault::kNone},
  {"FolderReadOnly",      Call::kOpenFolder,   1, EROFS,  "its folder may not be written", "File access denied.", LogAtFault::kNone},
  {"ReplacedFileRefused", Call::kOpenReplaced, 1, EACCES, "the file may not be written",   "File access denied.", LogAtFault::kNone},
  {"DiskFullFirstBlock",  Call::kWrite,        1, ENOSPC, "the disk is full",              "I/O error 28.",       LogAtFault::kPartOfRun},
  {"DiskFullLaterBlock",  Call::kWrite,        5, ENOSPC, "the disk is full",              "I/O error 28.",       LogAtFault::kPartOfRun},
  {"ShortWritesSucceed",  Call::kShortWrites,  1, 0,      "",                              "",                    LogAtFault::kWholeRun},
  {"FsyncFails",          Call::kFsync,        1, EIO,    "",                              "I/O error 1117.",     LogAtFault::kWholeRun},
  {"CloseFails",          Call::kCloseOutput,  1, EIO,    "",                              "I/O error 1117.",     LogAtFault::kWholeRun},
  {"RenameRefused",       Call::kRename,       1, EPERM,  "",                              "File access denied.", LogAtFault::kWholeRun},
  {"LinkRefused",         Call::kLink,         1, EACCES, "its folder may not be written", "File access denied.", LogAtFault::kWholeRun},
  {"FolderSyncFails",     Call::kSyncFolder,   1, EIO,    "",                              kFolderNotSynced,      LogAtFault::kWholeRun},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Faults, MemoSaveFault, ::testing::ValuesIn(kMemoSaveFaults), CaseName);

}  // namespace
}  // namespace velmaro::hardening
