#include "board/board_capture.h"

#include <string_view>

namespace velmaro {

int BoardCapture::Open(const std::string& path, OpenFor use, FileHandle& file) {
  const int result = inner_.Open(path, use, file);
  if (result < 0) return result;
  if (use == OpenFor::kReading) reading_.insert(file);
  if (use == OpenFor::kCreatingNew || use == OpenFor::kWritingDirectly) writing_.insert(file);
  return result;
}

int BoardCapture::OpenUnnamed(const std::string& folder, FileHandle& file) {
  const int result = inner_.OpenUnnamed(folder, file);
  if (result == 0) writing_.insert(file);
  return result;
}

std::ptrdiff_t BoardCapture::Read(FileHandle file, void* buffer, std::size_t size) {
  const std::ptrdiff_t n = inner_.Read(file, buffer, size);
  if (n > 0 && reading_.contains(file)) {
    before_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

std::ptrdiff_t BoardCapture::Write(FileHandle file, const void* buffer, std::size_t size) {
  const std::ptrdiff_t n = inner_.Write(file, buffer, size);
  if (n > 0 && writing_.contains(file)) {
    after_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

int BoardCapture::Close(FileHandle file) {
  // The handle is free again once closed, whatever close reports.
  reading_.erase(file);
  writing_.erase(file);
  return inner_.Close(file);
}

int BoardCapture::Fsync(FileHandle file) {
  return inner_.Fsync(file);
}

int BoardCapture::Fstat(FileHandle file, FileInfo& info) {
  return inner_.Fstat(file, info);
}

int BoardCapture::Stat(const std::string& path, FileInfo& info) {
  return inner_.Stat(path, info);
}

int BoardCapture::Lstat(const std::string& path, FileInfo& info) {
  return inner_.Lstat(path, info);
}

int BoardCapture::ReadLink(const std::string& path, std::string& target) {
  return inner_.ReadLink(path, target);
}

int BoardCapture::SetPermissions(FileHandle file, std::uint32_t permissions) {
  return inner_.SetPermissions(file, permissions);
}

int BoardCapture::Rename(const std::string& from, const std::string& to) {
  return inner_.Rename(from, to);
}

int BoardCapture::Link(FileHandle file, const std::string& path) {
  return inner_.Link(file, path);
}

int BoardCapture::SyncFolder(const std::string& folder) {
  return inner_.SyncFolder(folder);
}

int BoardCapture::Unlink(const std::string& path) {
  return inner_.Unlink(path);
}

}  // namespace velmaro
