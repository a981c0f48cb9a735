/*
 * Forwards file system calls unchanged to another FileSystem and hands the results straight back.
 * A derived class overrides the calls it cares about and inherits the rest. Forwarding runs one
 * way: calls that the inner object makes on itself do not come back through those overrides.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace velmaro {

/// A file system that passes every call on to another one: the base of those
/// that watch or replace a few calls and leave the rest to the inner one.
class PassThroughFileSystem : public FileSystem {
 public:
  // Stores a reference without owning it: `inner` must outlive this object.
  explicit PassThroughFileSystem(FileSystem& inner) : inner_(inner) {}

  // The handle comes from the inner system, so an override that gives out handles of its own must
  // also override the calls that take them.
  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    return inner_.Open(path, use, file);
  }
  int OpenUnnamed(const std::string& folder, FileHandle& file) override {
    return inner_.OpenUnnamed(folder, file);
  }
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override {
    return inner_.Read(file, buffer, size);
  }
  // A short count is not retried here: if 3 of 8 bytes are written, the caller gets 3 and must
  // send the other 5.
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override {
    return inner_.Write(file, buffer, size);
  }
  int Close(FileHandle file) override { return inner_.Close(file); }
  int Fsync(FileHandle file) override { return inner_.Fsync(file); }
  int Keep(FileHandle file) override { return inner_.Keep(file); }
  int Fstat(FileHandle file, FileInfo& info) override { return inner_.Fstat(file, info); }
  int Stat(const std::string& path, FileInfo& info) override { return inner_.Stat(path, info); }
  int Lstat(const std::string& path, FileInfo& info) override { return inner_.Lstat(path, info); }
  int ReadLink(const std::string& path, std::string& target) override {
    return inner_.ReadLink(path, target);
  }
  int SetPermissions(FileHandle file, std::uint32_t permissions) override {
    return inner_.SetPermissions(file, permissions);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  int Link(FileHandle file, const std::string& path) override { return inner_.Link(file, path); }
  int SyncFolder(const std::string& folder) override { return inner_.SyncFolder(folder); }
  int Unlink(const std::string& path) override { return inner_.Unlink(path); }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace velmaro
