/*
 * Opening the special name gives out a reserved handle value, and the calls that take a handle
 * recognise it by that value alone, so no state is kept between them. Other names and handles go
 * on to the inner file system.
 */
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
  if (!IsDiscarded(path)) return inner().Open(path, use, file);
  file = kDiscarded;
  return 0;
}

std::ptrdiff_t DiscardedOutput::Write(FileHandle file, const void* buffer, std::size_t size) {
  // Reports the whole size as written, so a caller that repeats short writes is done after one
  // call.
  if (file == kDiscarded) return static_cast<std::ptrdiff_t>(size);
  return inner().Write(file, buffer, size);
}

int DiscardedOutput::Close(FileHandle file) {
  return file == kDiscarded ? 0 : inner().Close(file);
}

int DiscardedOutput::Fsync(FileHandle file) {
  return file == kDiscarded ? 0 : inner().Fsync(file);
}

int DiscardedOutput::Fstat(FileHandle file, FileInfo& info) {
  if (file != kDiscarded) return inner().Fstat(file, info);
  info = FileInfo{};  // a device
  return 0;
}

int DiscardedOutput::Stat(const std::string& path, FileInfo& info) {
  if (!IsDiscarded(path)) return inner().Stat(path, info);
  info = FileInfo{};  // a device: written directly, never replaced
  return 0;
}

int DiscardedOutput::Lstat(const std::string& path, FileInfo& info) {
  if (!IsDiscarded(path)) return inner().Lstat(path, info);
  // The name has matched, so Stat answers without asking inner().
  return Stat(path, info);
}

}  // namespace velmaro
