#include "files/discarded_output.h"

#include <limits>

namespace velmaro {
namespace {

// No system gives out this handle: it is negative and not kNoFile.
constexpr FileHandle kDiscarded = std::numeric_limits<FileHandle>::min();

bool IsDiscarded(const std::string& path) {
  return path == DiscardedOutput::kName;
}

}  // namespace

int DiscardedOutput::Open(const std::string& path, OpenFor use, FileHandle& file) {
  if (!IsDiscarded(path)) return inner_.Open(path, use, file);
  file = kDiscarded;
  return 0;
}

int DiscardedOutput::OpenUnnamed(const std::string& folder, FileHandle& file) {
  return inner_.OpenUnnamed(folder, file);
}

std::ptrdiff_t DiscardedOutput::Read(FileHandle file, void* buffer, std::size_t size) {
  return inner_.Read(file, buffer, size);
}

std::ptrdiff_t DiscardedOutput::Write(FileHandle file, const void* buffer, std::size_t size) {
  if (file == kDiscarded) return static_cast<std::ptrdiff_t>(size);
  return inner_.Write(file, buffer, size);
}

int DiscardedOutput::Close(FileHandle file) {
  return file == kDiscarded ? 0 : inner_.Close(file);
}

int DiscardedOutput::Fsync(FileHandle file) {
  return file == kDiscarded ? 0 : inner_.Fsync(file);
}

int DiscardedOutput::Fstat(FileHandle file, FileInfo& info) {
  if (file != kDiscarded) return inner_.Fstat(file, info);
  info = FileInfo{};  // a device
  return 0;
}

int DiscardedOutput::Stat(const std::string& path, FileInfo& info) {
  if (!IsDiscarded(path)) return inner_.Stat(path, info);
  info = FileInfo{};  // a device: written directly, never replaced
  return 0;
}

int DiscardedOutput::Lstat(const std::string& path, FileInfo& info) {
  return Stat(path, info);
}

int DiscardedOutput::ReadLink(const std::string& path, std::string& target) {
  return inner_.ReadLink(path, target);
}

int DiscardedOutput::SetPermissions(FileHandle file, std::uint32_t permissions) {
  return inner_.SetPermissions(file, permissions);
}

int DiscardedOutput::Rename(const std::string& from, const std::string& to) {
  return inner_.Rename(from, to);
}

int DiscardedOutput::Link(FileHandle file, const std::string& path) {
  return inner_.Link(file, path);
}

int DiscardedOutput::SyncFolder(const std::string& folder) {
  return inner_.SyncFolder(folder);
}

int DiscardedOutput::Unlink(const std::string& path) {
  return inner_.Unlink(path);
}

}  // namespace velmaro
