/*
 * Turns POSIX file calls into plain return values: the call's own result on success, the negated
 * errno on failure, so callers need not read errno themselves. Open, read, write and flock are
 * repeated while a signal interrupts them; the other calls are made once. The class here keeps no
 * state between calls.
 */
#include "file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace velmaro {
namespace {

// errno must still be the failed call's own, so nothing may run between the call and this check. A
// missing file on Linux gives ENOENT, so -1 becomes -2.
template <typename Result>
Result Checked(Result result) {
  return result < 0 ? -errno : result;
}

}  // namespace

int FileSystem::Open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return Checked(fd);
}

ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return Checked(n);
}

ssize_t FileSystem::Write(int fd, const void* buffer, std::size_t size) {
  ssize_t n;
  // A write may take fewer bytes than asked; n is returned as it is, and the caller has to send
  // the rest.
  do n = ::write(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return Checked(n);
}

int FileSystem::Close(int fd) {
  // Linux releases the descriptor even when close reports an error, so a
  // retry on EINTR could close somebody else's file.
  return Checked(::close(fd));
}

int FileSystem::Fsync(int fd) {
  return Checked(::fsync(fd));
}

int FileSystem::Fstat(int fd, struct stat& info) {
  return Checked(::fstat(fd, &info));
}

int FileSystem::Stat(const std::string& path, struct stat& info) {
  return Checked(::stat(path.c_str(), &info));
}

int FileSystem::Lstat(const std::string& path, struct stat& info) {
  return Checked(::lstat(path.c_str(), &info));
}

int FileSystem::ReadLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (n < 0) return -errno;
  // readlink writes no terminating zero, so the length comes from n.
  target.assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

int FileSystem::Fchmod(int fd, mode_t mode) {
  return Checked(::fchmod(fd, mode));
}

int FileSystem::Flock(int fd, int operation) {
  int result;
  // With LOCK_NB a lock held elsewhere returns -EWOULDBLOCK at once.
  do result = ::flock(fd, operation | LOCK_NB);
  while (result < 0 && errno == EINTR);
  return Checked(result);
}

int FileSystem::Rename(const std::string& from, const std::string& to) {
  return Checked(::rename(from.c_str(), to.c_str()));
}

int FileSystem::Unlink(const std::string& path) {
  return Checked(::unlink(path.c_str()));
}

FileSystem& SystemFileSystem() {
  static FileSystem system;
  return system;
}

}  // namespace velmaro
