#pragma once

#include <set>
#include <string>

#include "board_drawing.h"
#include "file_system.h"

namespace velmaro {

/// A file system that passes every call on to another one and reads boards
/// out of the bytes going through: what is read from a file opened read-only
/// goes to `before()`, what is written to a file opened for writing goes to
/// `after()`. A rotate run through it thus shows the picture of exactly the
/// bytes it read and wrote, whatever the files are (pipes and devices too).
class BoardCapture : public FileSystem {
 public:
  explicit BoardCapture(FileSystem& inner) : inner_(inner) {}

  BoardReader& before() { return before_; }
  BoardReader& after() { return after_; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Write(int fd, const void* buffer, std::size_t size) override;
  int Close(int fd) override;
  int Fsync(int fd) override;
  int Fstat(int fd, struct stat& info) override;
  int Stat(const std::string& path, struct stat& info) override;
  int Lstat(const std::string& path, struct stat& info) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int Fchmod(int fd, mode_t mode) override;
  int Flock(int fd, int operation) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;

 private:
  FileSystem& inner_;
  BoardReader before_;
  BoardReader after_;
  std::set<int> reading_;
  std::set<int> writing_;
};

}  // namespace velmaro
