// Preloaded into velmaro-cli (LD_PRELOAD) to make one of its file calls fail,
// so that the fault table can check the program's exit code and streams too.
// VELMARO_FAULT="<call> <occurrence> <errno>" names the call and its first,
// second, ... time; errno 0 makes a write take nothing, and the call
// "short-writes" lets every write take at most 1000 bytes. When the fault
// strikes (for short writes: the first write cut short), the line
// "-- fault --" goes to standard output, between the log lines made before it
// and any made after. "open-folder" is the creation of the new file, unnamed
// or not; "sync-folder" the fsync of the output's folder after the rename.
// VELMARO_NO_UNNAMED=1 refuses every unnamed file (O_TMPFILE) as a file
// system without them does, so that the output takes a temporary name.
//
// Only the program's own calls come here: the C library's internal ones (its
// streams, its locale files) do not go through these symbols.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Call {
  kNone,
  kOpenInput,
  kOpenFolder,
  kOpenReplaced,
  kRead,
  kWrite,
  kShortWrites,
  kFsync,
  kCloseInput,
  kCloseOutput,
  kLink,
  kRename,
  kSyncFolder,
};

struct Fault {
  Call call = Call::kNone;
  int occurrence = 0;
  int error = 0;
  int calls = 0;
  int input_fd = -1;
  int output_fd = -1;
  int folder_fd = -1;
};

Fault& TheFault() {
  static Fault fault = [] {
    Fault parsed;
    const char* setting = std::getenv("VELMARO_FAULT");
    if (setting == nullptr) return parsed;
    static const struct {
      const char* name;
      Call call;
    } kCalls[] = {
        {"open-input", Call::kOpenInput},
        {"open-folder", Call::kOpenFolder},
        {"open-replaced", Call::kOpenReplaced},
        {"read", Call::kRead},
        {"write", Call::kWrite},
        {"short-writes", Call::kShortWrites},
        {"fsync", Call::kFsync},
        {"close-input", Call::kCloseInput},
        {"close-output", Call::kCloseOutput},
        {"link", Call::kLink},
        {"rename", Call::kRename},
        {"sync-folder", Call::kSyncFolder},
    };
    char name[32] = {};
    if (std::sscanf(setting, "%31s %d %d", name, &parsed.occurrence, &parsed.error) != 3) {
      std::fprintf(stderr, "fault_shim: bad VELMARO_FAULT \"%s\"\n", setting);
      std::_Exit(125);
    }
    for (const auto& known : kCalls) {
      if (std::strcmp(known.name, name) == 0) parsed.call = known.call;
    }
    if (parsed.call == Call::kNone) {
      std::fprintf(stderr, "fault_shim: unknown call \"%s\"\n", name);
      std::_Exit(125);
    }
    return parsed;
  }();
  return fault;
}

/// True when this call is the one to fail; marks the moment on standard output.
bool Strikes(Call call) {
  Fault& fault = TheFault();
  if (call != fault.call || ++fault.calls != fault.occurrence) return false;
  std::fputs("-- fault --\n", stdout);
  return true;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int OpenWithFault(const char* real_name, const char* path, int flags, mode_t mode) {
  using Open = int (*)(const char*, int, ...);
  static Open const real = Next<Open>(real_name);
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  if (unnamed && std::getenv("VELMARO_NO_UNNAMED") != nullptr) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if (!unnamed && (flags & O_DIRECTORY)) {
    // The output's folder, opened to be synced.
    const int fd = real(path, flags, mode);
    TheFault().folder_fd = fd;
    return fd;
  }
  const Call call = (flags & O_CREAT) || unnamed      ? Call::kOpenFolder
                    : (flags & O_ACCMODE) == O_RDONLY ? Call::kOpenInput
                                                      : Call::kOpenReplaced;
  if (Strikes(call)) {
    errno = TheFault().error;
    return -1;
  }
  const int fd = real(path, flags, mode);
  if (call == Call::kOpenInput) TheFault().input_fd = fd;
  if (call == Call::kOpenFolder) TheFault().output_fd = fd;
  return fd;
}

mode_t ModeArgument(int flags, va_list arguments) {
  const bool takes_mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
  return takes_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenWithFault("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenWithFault("open64", path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static Read const real = Next<Read>("read");
  if (fd == TheFault().input_fd && Strikes(Call::kRead)) {
    errno = TheFault().error;
    return -1;
  }
  return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static Write const real = Next<Write>("write");
  Fault& fault = TheFault();
  if (fd == fault.output_fd && fault.call == Call::kShortWrites) {
    if (size <= 1000) return real(fd, buffer, size);
    Strikes(Call::kShortWrites);  // marks the first write it cuts short
    return real(fd, buffer, 1000);
  }
  if (fd == fault.output_fd && Strikes(Call::kWrite)) {
    if (fault.error == 0) return 0;
    errno = fault.error;
    return -1;
  }
  return real(fd, buffer, size);
}

int fsync(int fd) {
  using Fsync = int (*)(int);
  static Fsync const real = Next<Fsync>("fsync");
  if (fd == TheFault().output_fd && Strikes(Call::kFsync)) {
    errno = TheFault().error;
    return -1;
  }
  if (fd == TheFault().folder_fd && Strikes(Call::kSyncFolder)) {
    errno = TheFault().error;
    return -1;
  }
  return real(fd);
}

int close(int fd) {
  using Close = int (*)(int);
  static Close const real = Next<Close>("close");
  Fault& fault = TheFault();
  const int result = real(fd);  // the descriptor goes either way
  const bool output = fd == fault.output_fd;
  const bool input = fd == fault.input_fd;
  if (output) fault.output_fd = -1;
  if (input) fault.input_fd = -1;
  if (fd == fault.folder_fd) fault.folder_fd = -1;
  if ((output && Strikes(Call::kCloseOutput)) || (input && Strikes(Call::kCloseInput))) {
    errno = fault.error;
    return -1;
  }
  return result;
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  using Linkat = int (*)(int, const char*, int, const char*, int);
  static Linkat const real = Next<Linkat>("linkat");
  if (Strikes(Call::kLink)) {
    errno = TheFault().error;
    return -1;
  }
  return real(from_folder, from, to_folder, to, flags);
}

int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static Rename const real = Next<Rename>("rename");
  if (Strikes(Call::kRename)) {
    errno = TheFault().error;
    return -1;
  }
  return real(from, to);
}

}  // extern "C"
