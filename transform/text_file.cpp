#include "text_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "byte_scan.h"
#include "in_out_error.h"

namespace velmaro {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinkDepth = 40;

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

/// The error code for a failed call on `path`: a missing file is "File not
/// found", a missing folder on its way "Invalid filename".
[[noreturn]] void Fail(FileSystem& fs, const std::string& path, int negative_errno) {
  if (negative_errno == -ENOENT) {
    struct stat folder;
    if (fs.Stat(FolderOf(path), folder) < 0 || !S_ISDIR(folder.st_mode)) throw EInOutError(3);
  }
  throw EInOutError(InOutErrorCode(-negative_errno));
}

[[noreturn]] void Fail(int negative_errno) {
  throw EInOutError(InOutErrorCode(-negative_errno));
}

/// The name that writing to `path` replaces: symbolic links are followed, so
/// the link stays and its target gets the new content.
std::string FollowLinks(FileSystem& fs, std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info;
    int result = fs.Lstat(path, info);
    if (result == -ENOENT) return path;
    if (result < 0) Fail(fs, path, result);
    if (!S_ISLNK(info.st_mode)) return path;
    std::string target;
    result = fs.ReadLink(path, target);
    if (result < 0) Fail(fs, path, result);
    path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
  }
  Fail(-ELOOP);
}

/// Runs `step`; a failure in it names `file`.
template <class Step>
auto ForFile(const std::string& file, Step step) {
  try {
    return step();
  } catch (EInOutError& failure) {
    failure.BelongsTo(file);
    throw;
  }
}

std::string TemporaryName(const std::string& folder) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = folder + "/.velmaro-";
  for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + ".tmp";
}

}  // namespace

InputTextFile::InputTextFile(FileSystem& fs, const std::string& path)
    : fs_(fs), name_(path), buffer_(kBufferSize) {
  ForFile(name_, [&] { Open(path); });
}

void InputTextFile::Open(const std::string& path) {
  int fd = fs_.Open(path, O_RDONLY | O_NOCTTY, 0);
  if (fd < 0) Fail(fs_, path, fd);
  try {
    struct stat info;
    int result = fs_.Fstat(fd, info);
    if (result < 0) Fail(result);
    if (S_ISDIR(info.st_mode)) Fail(-EISDIR);
    // A file being written by another run is not read half-way.
    if (fs_.Flock(fd, LOCK_SH) == -EWOULDBLOCK) throw EInOutError(kSharingViolation);
  } catch (...) {
    fs_.Close(fd);
    throw;
  }
  fd_ = fd;
}

InputTextFile::~InputTextFile() {
  if (fd_ >= 0) fs_.Close(fd_);
}

bool InputTextFile::Fill() {
  if (exhausted_) return false;
  ssize_t n = fs_.Read(fd_, buffer_.data(), buffer_.size());
  if (n < 0) ForFile(name_, [n] { Fail(static_cast<int>(n)); });
  position_ = 0;
  held_ = static_cast<std::size_t>(n);
  exhausted_ = n == 0;
  return !exhausted_;
}

bool InputTextFile::AtEnd() {
  if (position_ == held_ && !Fill()) return true;
  return buffer_[position_] == kCtrlZ;
}

std::string_view InputTextFile::ReadLine() {
  ++line_number_;
  line_.clear();
  bool spans_blocks = false;
  for (;;) {
    if (position_ == held_ && !Fill()) return line_;
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + held_;
    const char* stop = FindLineStop(begin, end);
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end || spans_blocks) line_.append(begin, stop);
    if (stop == end) {
      spans_blocks = true;
      continue;
    }
    std::string_view text = spans_blocks ? std::string_view(line_) : std::string_view(begin, stop);
    if (*stop == kCtrlZ) return text;
    ++position_;
    if (*stop == '\r') {
      if (position_ == held_) {
        // Looking past the CR refills the buffer that `text` points into.
        if (!spans_blocks) text = line_.assign(text);
        if (Fill() && buffer_[0] == '\n') ++position_;
      } else if (buffer_[position_] == '\n') {
        ++position_;
      }
    }
    return text;
  }
}

void InputTextFile::Close() {
  int fd = fd_;
  fd_ = -1;
  int result = fs_.Close(fd);
  if (result < 0) ForFile(name_, [result] { Fail(result); });
}

OutputTextFile::OutputTextFile(FileSystem& fs, const std::string& path)
    : fs_(fs), name_(path), buffer_(kBufferSize) {
  ForFile(name_, [&] { Open(path); });
}

void OutputTextFile::Open(const std::string& path) {
  if (path.empty()) throw EInOutError(2);
  struct stat info;
  int result = fs_.Stat(path, info);
  if (result == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // A device or a pipe cannot be replaced: it gets every write as it comes.
    // It is opened by the name given, as the links of /dev/stdout to a pipe
    // lead to no name that could be opened.
    int fd = fs_.Open(path, O_WRONLY | O_TRUNC | O_NOCTTY, 0);
    if (fd < 0) Fail(fs_, path, fd);
    fd_ = fd;
    direct_ = true;
    return;
  }

  // stat has followed the links already: `info` is the target's.
  if (result < 0 && result != -ENOENT) Fail(fs_, path, result);
  const bool exists = result == 0;
  if (exists && S_ISDIR(info.st_mode)) Fail(-EISDIR);
  target_ = FollowLinks(fs_, path);

  if (exists) {
    // The replaced file must be one we may write, and one nobody is reading
    // through a run of their own (the input of this very run included).
    int fd = fs_.Open(target_, O_WRONLY | O_NOCTTY, 0);
    if (fd < 0) Fail(fs_, target_, fd);
    target_fd_ = fd;
    if (fs_.Flock(target_fd_, LOCK_EX) == -EWOULDBLOCK) {
      Discard();
      throw EInOutError(kSharingViolation);
    }
  }

  const std::string folder = FolderOf(target_);
  for (;;) {
    std::string name = TemporaryName(folder);
    int fd = fs_.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (fd == -EEXIST) continue;
    if (fd < 0) {
      Discard();
      Fail(fs_, name, fd);
    }
    fd_ = fd;
    temporary_ = std::move(name);
    break;
  }
  if (exists) {
    result = fs_.Fchmod(fd_, info.st_mode & 07777);
    if (result < 0) {
      Discard();
      Fail(result);
    }
  }
}

OutputTextFile::~OutputTextFile() {
  Discard();
}

void OutputTextFile::Write(std::string_view text) {
  while (!text.empty()) {
    if (held_ == buffer_.size()) Flush();
    std::size_t n = std::min(text.size(), buffer_.size() - held_);
    std::memcpy(buffer_.data() + held_, text.data(), n);
    held_ += n;
    text.remove_prefix(n);
  }
  Complete();
}

void OutputTextFile::Write(char c) {
  if (held_ == buffer_.size()) Flush();
  buffer_[held_++] = c;
  Complete();
}

void OutputTextFile::WriteLineEnd() {
  Write(std::string_view("\r\n", 2));
}

void OutputTextFile::Complete() {
  if (direct_) Flush();
}

void OutputTextFile::Flush() {
  ForFile(name_, [this] { FlushBuffer(); });
}

void OutputTextFile::FlushBuffer() {
  std::size_t written = 0;
  while (written < held_) {
    ssize_t n = fs_.Write(fd_, buffer_.data() + written, held_ - written);
    if (n <= 0) {
      held_ = 0;  // what could not be written is gone, as after any failed block
      Fail(n == 0 ? -ENOSPC : static_cast<int>(n));
    }
    written += static_cast<std::size_t>(n);
  }
  held_ = 0;
}

void OutputTextFile::Close() {
  ForFile(name_, [this] { CloseFile(); });
}

void OutputTextFile::CloseFile() {
  FlushBuffer();
  if (!direct_) {
    int result = fs_.Fsync(fd_);
    if (result < 0) Fail(result);
  }
  int fd = fd_;
  fd_ = -1;
  int result = fs_.Close(fd);
  if (result < 0) Fail(result);
  if (direct_) return;
  result = fs_.Rename(temporary_, target_);
  if (result < 0) Fail(fs_, target_, result);
  temporary_.clear();
  // The new name is in place; what remains only releases the old file's lock.
  Discard();
}

void OutputTextFile::Discard() noexcept {
  if (fd_ >= 0) fs_.Close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) fs_.Unlink(temporary_);
  temporary_.clear();
  if (target_fd_ >= 0) fs_.Close(target_fd_);
  target_fd_ = -1;
}

}  // namespace velmaro
