// A run stopped by SIGINT, SIGTERM or SIGHUP removes its temporary output
// file, then dies of the signal as it would have without the handler.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "files/pass_through_file_system.h"
#include "platform.h"

namespace velmaro::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reads. Only the main thread writes it, with the stop
// signals blocked, and the handler acts on the main thread alone: it never
// sees a name half written, nor a file made but not yet named here.
char temporary_name[PATH_MAX];
volatile sig_atomic_t named = 0;
pthread_t main_thread;

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (!pthread_equal(pthread_self(), main_thread)) {
    // The main thread takes it as soon as it does not block it.
    pthread_kill(main_thread, signal);
    return;
  }
  if (named) unlink(temporary_name);
  ::signal(signal, SIG_DFL);
  raise(signal);  // delivered when the handler returns, with the default action
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kStopSignals) sigaddset(&signals, signal);
  return signals;
}

/// Runs `step` with the stop signals held back, so that the file it makes,
/// names or removes and the name the handler knows change together.
template <class Step>
int WithStopSignalsBlocked(Step step) {
  const sigset_t signals = StopSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  const int result = step();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return result;
}

void Remember(const std::string& path) {
  // A name this long was refused by the system already.
  if (path.size() >= sizeof temporary_name) return;
  std::memcpy(temporary_name, path.c_str(), path.size() + 1);
  named = 1;
}

void Forget(const std::string& path) {
  if (named && path == temporary_name) named = 0;
}

/// The system's file calls, with the name of the temporary file that exists
/// at each moment kept for the handler.
class RemovingTemporaryOnStop : public PassThroughFileSystem {
 public:
  RemovingTemporaryOnStop() : PassThroughFileSystem(SystemFileSystem()) {
    main_thread = pthread_self();
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    action.sa_mask = StopSignals();
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals) {
      struct sigaction current {};
      sigaction(signal, nullptr, &current);
      // A signal ignored from the start (nohup, a background job) stays so.
      if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
  }

  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    if (use != OpenFor::kCreatingNew) return inner().Open(path, use, file);
    return WithStopSignalsBlocked([&] {
      const int result = inner().Open(path, use, file);
      if (result == 0) Remember(path);
      return result;
    });
  }

  int Link(FileHandle file, const std::string& path) override {
    return WithStopSignalsBlocked([&] {
      const int result = inner().Link(file, path);
      if (result == 0) Remember(path);
      return result;
    });
  }

  int Rename(const std::string& from, const std::string& to) override {
    return WithStopSignalsBlocked([&] {
      const int result = inner().Rename(from, to);
      if (result == 0) Forget(from);
      return result;
    });
  }

  int Unlink(const std::string& path) override {
    return WithStopSignalsBlocked([&] {
      const int result = inner().Unlink(path);
      if (result == 0) Forget(path);
      return result;
    });
  }
};

}  // namespace

FileSystem& RunFileSystem() {
  static RemovingTemporaryOnStop system;
  return system;
}

}  // namespace velmaro::cli
