// A run stopped by Ctrl+C, Ctrl+Break, a closed console, a logoff or a
// shutdown removes its temporary output file, then ends as Windows ends a
// console program stopped by Ctrl+C.

#include <windows.h>

#include <string>

#include "files/pass_through_file_system.h"
#include "files/system_errors.h"
#include "platform.h"

namespace velmaro::cli {
namespace {

// What the handler reads. Windows runs the handler on a thread of its own
// while the run goes on, so a lock makes the file made, kept, renamed or
// removed and the name kept here change together. The handler holds the
// lock to the end: no file is made or kept after it looked. The name is
// never destroyed, as the handler may read it while the process exits.
SRWLOCK guard = SRWLOCK_INIT;
std::string& temporary_name = *new std::string;

class Guarded {
 public:
  Guarded() { AcquireSRWLockExclusive(&guard); }
  ~Guarded() { ReleaseSRWLockExclusive(&guard); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
};

BOOL WINAPI RemoveTemporaryAndEnd(DWORD) {
  AcquireSRWLockExclusive(&guard);
  // The file may still be open: it shares deletion, and goes when the
  // process's handles are closed.
  if (!temporary_name.empty()) SystemFileSystem().Unlink(temporary_name);
  // Ended at once, as a POSIX process dies of the signal: the threads of the
  // run are not to go on meanwhile.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

/// The system's file calls, with the name of the temporary file that exists
/// at each moment kept for the handler.
class RemovingTemporaryOnStop : public PassThroughFileSystem {
 public:
  RemovingTemporaryOnStop() : PassThroughFileSystem(SystemFileSystem()) {
    SetConsoleCtrlHandler(RemoveTemporaryAndEnd, TRUE);
  }

  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    if (use != OpenFor::kCreatingNew) return inner().Open(path, use, file);
    const Guarded guarded;
    const int result = inner().Open(path, use, file);
    if (result == 0) temporary_name = path;
    return result;
  }

  int Keep(FileHandle file) override {
    // A file the handler has set to be deleted stays so.
    const Guarded guarded;
    return inner().Keep(file);
  }

  int Rename(const std::string& from, const std::string& to) override {
    const Guarded guarded;
    const int result = inner().Rename(from, to);
    if (result == 0) Forget(from);
    return result;
  }

  int Unlink(const std::string& path) override {
    const Guarded guarded;
    const int result = inner().Unlink(path);
    // A file closed before it was kept is gone already.
    if (result == 0 || result == -kNoSuchFile) Forget(path);
    return result;
  }

 private:
  static void Forget(const std::string& path) {
    if (path == temporary_name) temporary_name.clear();
  }
};

}  // namespace

FileSystem& RunFileSystem() {
  static RemovingTemporaryOnStop system;
  return system;
}

}  // namespace velmaro::cli
