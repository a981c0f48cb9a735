/*
 * Hands every file operation on to inner_ and copies the traffic as it passes. Open files a
 * descriptor under reading_ or writing_ by its access mode, Read feeds bytes from the first set to
 * before_, Write feeds bytes for the second to after_, and Close forgets the descriptor. What
 * inner_ returns goes back to the caller unchanged.
 */
#include "board_capture.h"

#include <fcntl.h>

#include <string_view>

namespace velmaro {

int BoardCapture::Open(const std::string& path, int flags, mode_t mode) {
  const int fd = inner_.Open(path, flags, mode);
  if (fd < 0) return fd;
  // The mode is a value under a mask, as O_RDONLY is 0 on Linux and can't be tested as a bit. An
  // O_RDWR descriptor goes to writing_ alone, so reads from it aren't fed to before_.
  const int access = flags & O_ACCMODE;
  if (access == O_RDONLY) reading_.insert(fd);
  if (access == O_WRONLY || access == O_RDWR) writing_.insert(fd);
  return fd;
}

ssize_t BoardCapture::Read(int fd, void* buffer, std::size_t size) {
  const ssize_t n = inner_.Read(fd, buffer, size);
  if (n > 0 && reading_.contains(fd)) {
    before_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

ssize_t BoardCapture::Write(int fd, const void* buffer, std::size_t size) {
  const ssize_t n = inner_.Write(fd, buffer, size);
  // A short write feeds just the n bytes accepted, so a retry of the rest isn't counted twice.
  if (n > 0 && writing_.contains(fd)) {
    after_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

int BoardCapture::Close(int fd) {
  // The number is free again once closed, whatever close reports.
  reading_.erase(fd);
  writing_.erase(fd);
  return inner_.Close(fd);
}

int BoardCapture::Fsync(int fd) {
  return inner_.Fsync(fd);
}

int BoardCapture::Fstat(int fd, struct stat& info) {
  return inner_.Fstat(fd, info);
}

int BoardCapture::Stat(const std::string& path, struct stat& info) {
  return inner_.Stat(path, info);
}

int BoardCapture::Lstat(const std::string& path, struct stat& info) {
  return inner_.Lstat(path, info);
}

int BoardCapture::ReadLink(const std::string& path, std::string& target) {
  return inner_.ReadLink(path, target);
}

int BoardCapture::Fchmod(int fd, mode_t mode) {
  return inner_.Fchmod(fd, mode);
}

int BoardCapture::Flock(int fd, int operation) {
  return inner_.Flock(fd, operation);
}

int BoardCapture::Rename(const std::string& from, const std::string& to) {
  return inner_.Rename(from, to);
}

int BoardCapture::Unlink(const std::string& path) {
  return inner_.Unlink(path);
}

}  // namespace velmaro
