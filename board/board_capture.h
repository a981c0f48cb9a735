#pragma once

#include <set>
#include <string>

#include "board/board_drawing.h"
#include "files/pass_through_file_system.h"

namespace velmaro {

/// A file system that passes every call on to another one and reads boards
/// out of the bytes going through: what is read from a file opened for
/// reading goes to `before()`, what is written to a file opened for writing
/// goes to `after()`. A rotate run through it thus shows the picture of
/// exactly the bytes it read and wrote, whatever the files are (pipes and
/// devices too).
class BoardCapture : public PassThroughFileSystem {
 public:
  explicit BoardCapture(FileSystem& inner) : PassThroughFileSystem(inner) {}

  BoardReader& before() { return before_; }
  BoardReader& after() { return after_; }

  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  int OpenUnnamed(const std::string& folder, FileHandle& file) override;
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;

 private:
  BoardReader before_;
  BoardReader after_;
  std::set<FileHandle> reading_;
  std::set<FileHandle> writing_;
};

}  // namespace velmaro
