#pragma once

#include <string>

#include "files/file_system.h"

namespace velmaro {

/// A file system that passes every call on to another one, except for the
/// file named kDiscardedOutput: that one is a device that takes every byte
/// written to it and keeps none. A rotate run into it reads its input as
/// any run does and writes nothing anywhere.
class DiscardedOutput : public FileSystem {
 public:
  static constexpr char kName[] = "<discarded output>";

  explicit DiscardedOutput(FileSystem& inner) : inner_(inner) {}

  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  int OpenUnnamed(const std::string& folder, FileHandle& file) override;
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;
  int Fsync(FileHandle file) override;
  int Fstat(FileHandle file, FileInfo& info) override;
  int Stat(const std::string& path, FileInfo& info) override;
  int Lstat(const std::string& path, FileInfo& info) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int SetPermissions(FileHandle file, std::uint32_t permissions) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(FileHandle file, const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
  int Unlink(const std::string& path) override;

 private:
  FileSystem& inner_;
};

}  // namespace velmaro
