#pragma once

#include <string>

#include "files/pass_through_file_system.h"

namespace velmaro {

/// A file system that passes every call on to another one, except for the
/// file named kName: that one is a device that takes every byte
/// written to it and keeps none. A rotate run into it reads its input as
/// any run does and writes nothing anywhere.
class DiscardedOutput : public PassThroughFileSystem {
 public:
  static constexpr char kName[] = "<discarded output>";

  explicit DiscardedOutput(FileSystem& inner) : PassThroughFileSystem(inner) {}

  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;
  int Fsync(FileHandle file) override;
  int Fstat(FileHandle file, FileInfo& info) override;
  int Stat(const std::string& path, FileInfo& info) override;
  int Lstat(const std::string& path, FileInfo& info) override;
};

}  // namespace velmaro
