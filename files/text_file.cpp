#include "files/text_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "files/byte_scan.h"
#include "files/in_out_error.h"
#include "files/system_errors.h"

namespace velmaro {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Blocks start small and double up to the buffer's size: a small file then
// touches only part of the buffer, whose every page costs a fault the first
// time, and a large one soon goes a whole buffer at a time.
constexpr std::size_t kFirstBlock = 8 * 1024;

std::size_t NextBlock(std::size_t block) {
  return std::min(2 * block, kBufferSize);
}
constexpr int kMaxLinkDepth = 40;

std::string FolderOf(const std::string& path) {
  // Names are UTF-8 whatever the system's own code page.
  const std::u8string folder =
      std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path().u8string();
  return folder.empty() ? "." : std::string(folder.begin(), folder.end());
}

/// The open that a refusal of access was met at, which tells whose right
/// was missing.
enum class Access {
  kOther,
  kReading,   // the file's to be read
  kHolding,   // the file's to be written
  kCreating,  // the folder's to be written
};

/// The error code for a failed call on `path`: a missing file is "File not
/// found", a missing folder on its way "Invalid filename"; `access` is the
/// open that a refused access was met at.
[[noreturn]] void Fail(FileSystem& fs, const std::string& path, int negative_error,
                       Access access = Access::kOther) {
  const int system_error = -negative_error;
  if (system_error == kNoSuchFile) {
    FileInfo folder;
    if (fs.Stat(FolderOf(path), folder) < 0 || folder.kind != FileKind::kFolder) {
      EInOutError failure(3);
      failure.CausedBy(cause::kFolderMissing);
      throw failure;
    }
  }
  EInOutError failure = SystemFailure(system_error);
  if (IsSharingViolation(system_error) &&
      (access == Access::kReading || access == Access::kHolding)) {
    // Only a run's hold on the file keeps its opens out; the run tells its
    // own input apart (RotateRun).
    failure.CausedBy(cause::kOtherRun);
  }
  if (IsAccessRefused(system_error)) {
    FileInfo info;
    switch (access) {
      case Access::kReading:
        // Windows refuses to open a folder as a file in these words.
        failure.CausedBy(fs.Stat(path, info) == 0 && info.kind == FileKind::kFolder
                             ? cause::kIsFolder
                             : cause::kFileNotReadable);
        break;
      case Access::kHolding:
        failure.CausedBy(cause::kFileNotWritable);
        break;
      case Access::kCreating:
        failure.CausedBy(cause::kFolderNotWritable);
        break;
      case Access::kOther:
        break;
    }
  }
  throw failure;
}

[[noreturn]] void Fail(int negative_error) {
  throw SystemFailure(-negative_error);
}

/// A folder given where a board is meant: refused as the system refuses to
/// open a folder as a file.
[[noreturn]] void FailAsFolder() {
  EInOutError failure = SystemFailure(kIsFolder);
  failure.CausedBy(cause::kIsFolder);
  throw failure;
}

/// The name that writing to `path` replaces: symbolic links are followed, so
/// the link stays and its target gets the new content.
std::string FollowLinks(FileSystem& fs, std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    FileInfo info;
    int result = fs.Lstat(path, info);
    if (result == -kNoSuchFile) return path;
    if (result < 0) Fail(fs, path, result);
    if (info.kind != FileKind::kLink) return path;
    std::string target;
    result = fs.ReadLink(path, target);
    if (result < 0) Fail(fs, path, result);
    if (target.starts_with('/')) {
      path = std::move(target);
    } else {
      path = FolderOf(path).append("/").append(target);
    }
  }
  Fail(-kTooManyLinks);
}

/// Runs `step`; a failure in it names `file` and its `role`, if any.
template <class Step>
auto ForFile(const std::string& file, const std::string& role, Step step) {
  try {
    return step();
  } catch (EInOutError& failure) {
    failure.BelongsTo(file);
    if (!role.empty()) failure.Plays(role);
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

InputTextFile::InputTextFile(FileSystem& fs, const std::string& path, std::string_view role)
    : fs_(fs),
      name_(path),
      role_(role),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      block_(kFirstBlock) {
  ForFile(name_, role_, [&] { Open(path); });
}

void InputTextFile::Open(const std::string& path) {
  // A file being replaced by another run is not read half-way: the open is
  // refused with the sharing violation.
  FileHandle file;
  int result = fs_.Open(path, OpenFor::kReading, file);
  if (result < 0) Fail(fs_, path, result, Access::kReading);
  try {
    FileInfo info;
    result = fs_.Fstat(file, info);
    if (result < 0) Fail(result);
    if (info.kind == FileKind::kFolder) FailAsFolder();
  } catch (...) {
    fs_.Close(file);
    throw;
  }
  fd_ = file;
}

InputTextFile::~InputTextFile() {
  if (fd_ != kNoFile) fs_.Close(fd_);
}

bool InputTextFile::Fill() {
  if (exhausted_) return false;
  std::ptrdiff_t n = fs_.Read(fd_, buffer_.get(), block_);
  block_ = NextBlock(block_);
  if (n < 0) ForFile(name_, role_, [n] { Fail(static_cast<int>(n)); });
  position_ = 0;
  held_ = static_cast<std::size_t>(n);
  bytes_read_ += held_;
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
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + held_;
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

InputTextFile::LinePiece InputTextFile::ReadLinePiece() {
  if (!in_line_) {
    ++line_number_;
    in_line_ = true;
  }
  if (position_ == held_ && !Fill()) {
    in_line_ = false;
    return {{}, true};
  }
  const char* begin = buffer_.get() + position_;
  const char* end = buffer_.get() + held_;
  const char* stop = FindLineStop(begin, end);
  const std::string_view text(begin, static_cast<std::size_t>(stop - begin));
  // Looking past a CR at the buffer's end refills the buffer that the text
  // lies in: the text goes first, and the CR is the next piece's.
  if (stop == end || (*stop == '\r' && stop + 1 == end && stop != begin)) {
    position_ += text.size();
    return {text, false};
  }
  in_line_ = false;
  position_ += text.size();
  if (*stop == kCtrlZ) return {text, true};
  ++position_;
  if (*stop == '\r') {
    if (position_ == held_) {
      if (Fill() && buffer_[0] == '\n') ++position_;
    } else if (buffer_[position_] == '\n') {
      ++position_;
    }
  }
  return {text, true};
}

void InputTextFile::Close() {
  FileHandle file = fd_;
  fd_ = kNoFile;
  int result = fs_.Close(file);
  if (result < 0) ForFile(name_, role_, [result] { Fail(result); });
}

OutputTextFile::OutputTextFile(FileSystem& fs, const std::string& path, std::string_view role)
    : fs_(fs),
      name_(path),
      role_(role),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      block_(kFirstBlock) {
  ForFile(name_, role_, [&] { Open(path); });
}

void OutputTextFile::Open(const std::string& path) {
  if (path.empty()) throw EInOutError(2);
  FileInfo info;
  int result = fs_.Stat(path, info);
  if (result == 0 && info.kind == FileKind::kOther) {
    // A device or a pipe cannot be replaced: it gets every write as it comes.
    // It is opened by the name given, as the links of /dev/stdout to a pipe
    // lead to no name that could be opened.
    FileHandle file;
    result = fs_.Open(path, OpenFor::kWritingDirectly, file);
    if (result < 0) Fail(fs_, path, result);
    fd_ = file;
    direct_ = true;
    return;
  }

  // stat has followed the links already: `info` is the target's.
  if (result < 0 && result != -kNoSuchFile) Fail(fs_, path, result);
  const bool exists = result == 0;
  if (exists && info.kind == FileKind::kFolder) FailAsFolder();
  target_ = FollowLinks(fs_, path);

  if (exists) {
    // The replaced file must be one we may write, and one nobody is reading
    // through a run of their own (the input of this very run included): that
    // open is refused with the sharing violation.
    FileHandle file;
    result = fs_.Open(target_, OpenFor::kHolding, file);
    if (result < 0) Fail(fs_, target_, result, Access::kHolding);
    target_fd_ = file;
  }

  folder_ = FolderOf(target_);
  result = OpenNewFile();
  if (result < 0) {
    Discard();
    Fail(fs_, target_, result, Access::kCreating);
  }
  if (exists) {
    result = fs_.SetPermissions(fd_, info.permissions);
    if (result < 0) {
      Discard();
      Fail(result);
    }
  }
}

int OutputTextFile::OpenNewFile() {
  // An unnamed file leaves nothing behind when the process dies.
  FileHandle file;
  int result = fs_.OpenUnnamed(folder_, file);
  if (result == 0) {
    fd_ = file;
    unnamed_ = true;
    return 0;
  }
  if (result != -kNotSupported) return result;
  for (;;) {
    std::string name = TemporaryName(folder_);
    result = fs_.Open(name, OpenFor::kCreatingNew, file);
    if (result == -kNameExists) continue;
    if (result == 0) {
      fd_ = file;
      temporary_ = std::move(name);
    }
    return result;
  }
}

OutputTextFile::~OutputTextFile() {
  Discard();
}

void OutputTextFile::Write(std::string_view text) {
  while (!text.empty()) {
    if (held_ == block_) Flush();
    std::size_t n = std::min(text.size(), block_ - held_);
    std::memcpy(buffer_.get() + held_, text.data(), n);
    held_ += n;
    text.remove_prefix(n);
  }
  Complete();
}

void OutputTextFile::Write(char c) {
  if (held_ == block_) Flush();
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
  ForFile(name_, role_, [this] { FlushBuffer(); });
}

void OutputTextFile::FlushBuffer() {
  std::size_t written = 0;
  while (written < held_) {
    std::ptrdiff_t n = fs_.Write(fd_, buffer_.get() + written, held_ - written);
    if (n <= 0) {
      held_ = 0;  // what could not be written is gone, as after any failed block
      Fail(n == 0 ? -kNoSpace : static_cast<int>(n));
    }
    written += static_cast<std::size_t>(n);
  }
  held_ = 0;
  block_ = NextBlock(block_);
}

void OutputTextFile::Close() {
  ForFile(name_, role_, [this] { CloseFile(); });
}

void OutputTextFile::CloseFile() {
  FlushBuffer();
  if (direct_) {
    FileHandle file = fd_;
    fd_ = kNoFile;
    int result = fs_.Close(file);
    if (result < 0) Fail(result);
    return;
  }
  // The bytes are durable before the file has a name, and the name before
  // "done": after a power cut the output's name holds the earlier file or the
  // whole new one.
  int result = fs_.Fsync(fd_);
  if (result < 0) Fail(result);
  if (unnamed_) Name();
  // On Windows the new file was to be removed when closed, so that a killed
  // run left nothing behind; the rename must find it.
  result = fs_.Keep(fd_);
  if (result < 0) Fail(result);
  FileHandle file = fd_;
  fd_ = kNoFile;
  result = fs_.Close(file);
  if (result < 0) Fail(result);
  // The replaced file is let go first: Windows renames nothing over a file
  // that is still open.
  if (target_fd_ != kNoFile) fs_.Close(target_fd_);
  target_fd_ = kNoFile;
  result = fs_.Rename(temporary_, target_);
  if (result < 0) Fail(fs_, target_, result);
  temporary_.clear();
  result = fs_.SyncFolder(folder_);
  if (result < 0) throw EFolderNotSynced(InOutErrorCode(-result));
}

void OutputTextFile::Name() {
  for (;;) {
    std::string name = TemporaryName(folder_);
    const int result = fs_.Link(fd_, name);
    if (result == -kNameExists) continue;
    if (result < 0) Fail(fs_, name, result, Access::kCreating);
    temporary_ = std::move(name);
    return;
  }
}

void OutputTextFile::Discard() noexcept {
  if (fd_ != kNoFile) fs_.Close(fd_);
  fd_ = kNoFile;
  if (!temporary_.empty()) fs_.Unlink(temporary_);
  temporary_.clear();
  if (target_fd_ != kNoFile) fs_.Close(target_fd_);
  target_fd_ = kNoFile;
}

}  // namespace velmaro
