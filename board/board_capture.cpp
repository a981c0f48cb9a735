/*
 * Open calls sort handles into two sets by use, and each later read or write looks its handle up
 * there to decide whether its bytes are fed on.
 */
#include "board/board_capture.h"

#include <string_view>

namespace velmaro {

int BoardCapture::Open(const std::string& path, OpenFor use, FileHandle& file) {
  const int result = inner().Open(path, use, file);
  if (result < 0) return result;
  if (use == OpenFor::kReading) reading_.insert(file);
  // Any other use leaves the handle in neither set, so its bytes pass unrecorded.
  if (use == OpenFor::kCreatingNew || use == OpenFor::kWritingDirectly) writing_.insert(file);
  return result;
}

int BoardCapture::OpenUnnamed(const std::string& folder, FileHandle& file) {
  const int result = inner().OpenUnnamed(folder, file);
  if (result == 0) writing_.insert(file);
  return result;
}

std::ptrdiff_t BoardCapture::Read(FileHandle file, void* buffer, std::size_t size) {
  const std::ptrdiff_t n = inner().Read(file, buffer, size);
  if (n > 0 && reading_.contains(file)) {
    before_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

std::ptrdiff_t BoardCapture::Write(FileHandle file, const void* buffer, std::size_t size) {
  const std::ptrdiff_t n = inner().Write(file, buffer, size);
  // Only the n bytes taken count: if 60 of 100 are written, 60 are fed, and a retry of the other
  // 40 adds no duplicates.
  if (n > 0 && writing_.contains(file)) {
    after_.Feed(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
  }
  return n;
}

int BoardCapture::Close(FileHandle file) {
  // The handle is free again once closed, whatever close reports.
  reading_.erase(file);
  // Erasing a handle that is in neither set does nothing.
  writing_.erase(file);
  return inner().Close(file);
}

}  // namespace velmaro
