#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace velmaro {

/// The operating system as the text files see it: a thin layer over the POSIX
/// calls, so that tests can make any one of them fail. Every call returns what
/// the system call returns on success and -errno on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Close(int fd);
  virtual int Fsync(int fd);
  virtual int Fstat(int fd, struct stat& info);
  virtual int Stat(const std::string& path, struct stat& info);
  virtual int Lstat(const std::string& path, struct stat& info);
  /// Reads a symbolic link's target into `target`; returns 0 or -errno.
  virtual int ReadLink(const std::string& path, std::string& target);
  virtual int Fchmod(int fd, mode_t mode);
  /// flock(2): shared or exclusive, never waiting.
  virtual int Flock(int fd, int operation);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
};

/// The real file system, shared by everything that has no other.
FileSystem& SystemFileSystem();

}  // namespace velmaro
