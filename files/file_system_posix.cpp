// The file system layer on POSIX systems (Linux, macOS).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "files/file_system.h"
#include "files/system_errors.h"

namespace velmaro {
namespace {

template <typename Result>
Result Checked(Result result) {
  return result < 0 ? -errno : result;
}

int Descriptor(FileHandle file) {
  return static_cast<int>(file);
}

int Flags(OpenFor use) {
  switch (use) {
    case OpenFor::kReading:
      return O_RDONLY;
    case OpenFor::kWritingDirectly:
      return O_WRONLY | O_TRUNC;
    case OpenFor::kHolding:
      return O_WRONLY;
    case OpenFor::kCreatingNew:
      return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

/// The lock that keeps other runs away: shared for a file read, exclusive for
/// a file about to be replaced. The locks are advisory; only a lock somebody
/// else holds counts, as some file systems have none.
int Lock(int fd, OpenFor use) {
  if (use != OpenFor::kReading && use != OpenFor::kHolding) return 0;
  int result;
  do result = ::flock(fd, (use == OpenFor::kReading ? LOCK_SH : LOCK_EX) | LOCK_NB);
  while (result < 0 && errno == EINTR);
  return result < 0 && errno == EWOULDBLOCK ? -EWOULDBLOCK : 0;
}

FileInfo InfoOf(const struct stat& status) {
  FileKind kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
                  : S_ISDIR(status.st_mode) ? FileKind::kFolder
                  : S_ISLNK(status.st_mode) ? FileKind::kLink
                                            : FileKind::kOther;
  return FileInfo{kind, static_cast<std::uint32_t>(status.st_mode & 07777),
                  kind == FileKind::kRegular ? static_cast<std::uint64_t>(status.st_size) : 0,
                  static_cast<std::uint64_t>(status.st_dev),
                  static_cast<std::uint64_t>(status.st_ino)};
}

template <typename StatCall>
int StatWith(StatCall call, FileInfo& info) {
  struct stat status;
  if (call(status) < 0) return -errno;
  info = InfoOf(status);
  return 0;
}

/// The system behind the seam on POSIX systems.
class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  int OpenUnnamed(const std::string& folder, FileHandle& file) override;
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;
  int Fsync(FileHandle file) override;
  int Keep(FileHandle file) override;
  int Fstat(FileHandle file, FileInfo& info) override;
  int Stat(const std::string& path, FileInfo& info) override;
  int Lstat(const std::string& path, FileInfo& info) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int SetPermissions(FileHandle file, std::uint32_t permissions) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(FileHandle file, const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
  int Unlink(const std::string& path) override;
};

}  // namespace

int PosixFileSystem::Open(const std::string& path, OpenFor use, FileHandle& file) {
  int fd;
  do fd = ::open(path.c_str(), Flags(use) | O_NOCTTY | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  if (const int locked = Lock(fd, use); locked < 0) {
    ::close(fd);
    return locked;
  }
  file = fd;
  return 0;
}

int PosixFileSystem::OpenUnnamed(const std::string& folder, FileHandle& file) {
#ifdef O_TMPFILE
  // Without /proc an unnamed file could get no name (see Link): the named
  // temporary serves instead.
  if (::access("/proc/self/fd", X_OK) != 0) return -kNotSupported;
  int fd;
  do fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    file = fd;
    return 0;
  }
  // A file system without such files says EOPNOTSUPP; a kernel older than
  // them takes the flags for a folder opened to write, EISDIR.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -kNotSupported;
  return -errno;
#else
  (void)folder;
  (void)file;
  return -kNotSupported;
#endif
}

std::ptrdiff_t PosixFileSystem::Read(FileHandle file, void* buffer, std::size_t size) {
  ssize_t n;
  do n = ::read(Descriptor(file), buffer, size);
  while (n < 0 && errno == EINTR);
  return Checked(n);
}

std::ptrdiff_t PosixFileSystem::Write(FileHandle file, const void* buffer, std::size_t size) {
  ssize_t n;
  do n = ::write(Descriptor(file), buffer, size);
  while (n < 0 && errno == EINTR);
  return Checked(n);
}

int PosixFileSystem::Close(FileHandle file) {
  // Linux releases the descriptor even when close reports an error, so a
  // retry on EINTR could close somebody else's file.
  return Checked(::close(Descriptor(file)));
}

int PosixFileSystem::Fsync(FileHandle file) {
  return Checked(::fsync(Descriptor(file)));
}

// A file made under a name stays: the handler of a stopping signal removes
// it (cli/stop_signals_posix.cpp).
int PosixFileSystem::Keep(FileHandle) {
  return 0;
}

int PosixFileSystem::Fstat(FileHandle file, FileInfo& info) {
  return StatWith([&](struct stat& status) { return ::fstat(Descriptor(file), &status); }, info);
}

int PosixFileSystem::Stat(const std::string& path, FileInfo& info) {
  return StatWith([&](struct stat& status) { return ::stat(path.c_str(), &status); }, info);
}

int PosixFileSystem::Lstat(const std::string& path, FileInfo& info) {
  return StatWith([&](struct stat& status) { return ::lstat(path.c_str(), &status); }, info);
}

int PosixFileSystem::ReadLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (n < 0) return -errno;
  target.assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

int PosixFileSystem::SetPermissions(FileHandle file, std::uint32_t permissions) {
  return Checked(::fchmod(Descriptor(file), static_cast<mode_t>(permissions)));
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return Checked(::rename(from.c_str(), to.c_str()));
}

int PosixFileSystem::Link(FileHandle file, const std::string& path) {
  // linkat's AT_EMPTY_PATH wants a privilege; the descriptor's name under
  // /proc does not.
  const std::string open_file = "/proc/self/fd/" + std::to_string(Descriptor(file));
  return Checked(::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW));
}

int PosixFileSystem::SyncFolder(const std::string& folder) {
  int fd;
  do fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  const int result = Checked(::fsync(fd));
  ::close(fd);
  return result;
}

int PosixFileSystem::Unlink(const std::string& path) {
  return Checked(::unlink(path.c_str()));
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

int InOutErrorCode(int system_error) {
  switch (system_error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EWOULDBLOCK:
      return 32;  // the sharing violation: another run holds the file
    case EPIPE:
      // errno's 32 would read as the sharing violation; a pipe whose reader
      // has quit takes the number Windows gives a closed pipe.
      return 109;
    case EIO:
      // errno's 5 would read as "File access denied"; a failing device keeps a
      // number of its own.
      return 1117;
    default:
      return system_error;
  }
}

}  // namespace velmaro
