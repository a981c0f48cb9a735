#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro {

/// An open file as the system names it: a POSIX descriptor or a Win32 handle.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

/// The uses a text file opens a file for; each brings its own sharing rule.
enum class OpenFor {
  /// An existing file, to read. Others may read it meanwhile; a run that wants
  /// to write it is refused with the sharing violation, and so is this open
  /// while such a run holds the file.
  kReading,
  /// An existing device or pipe, written as it is.
  kWritingDirectly,
  /// An existing file that a new one is about to replace: it must be one we
  /// may write, and while held nobody else's run may read or replace it.
  kHolding,
  /// A new file, to write; refused with `kNameExists` when the name is taken.
  /// On Windows it is made hidden and temporary, and the system removes it
  /// when it is closed or the process ends, until Keep.
  kCreatingNew,
};

enum class FileKind { kRegular, kFolder, kLink, kOther };

struct FileInfo {
  FileKind kind = FileKind::kOther;
  /// The POSIX permission bits (07777); 0 where the system has none.
  std::uint32_t permissions = 0;
  /// Bytes, for a regular file; 0 for anything else.
  std::uint64_t size = 0;
  /// Which file it is, whatever its name: the device and the file's number
  /// on it (inode; on Windows the volume's serial number and the file
  /// index); both 0 where unknown.
  std::uint64_t device = 0;
  std::uint64_t number = 0;
};

/// The operating system as the text files see it: the seam over the
/// system's calls, so that tests can make any one of them fail. Names are
/// UTF-8. Every call returns what it gives on success (0, a count) and on
/// failure the negated system error number: errno on POSIX, GetLastError()
/// on Windows (see system_errors.h). The system's side is SystemFileSystem()
/// (POSIX or Win32, chosen by the build); a fake that changes a few calls
/// derives from PassThroughFileSystem, which hands every other call on.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, OpenFor use, FileHandle& file) = 0;
  /// Creates a file without a name in `folder`, to write; Link gives it one.
  /// Refused with `kNotSupported` where the system or the folder's file
  /// system has no such files.
  virtual int OpenUnnamed(const std::string& folder, FileHandle& file) = 0;
  virtual std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) = 0;
  virtual std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) = 0;
  virtual int Close(FileHandle file) = 0;
  /// Makes what was written durable.
  virtual int Fsync(FileHandle file) = 0;
  /// Keeps a file opened as `OpenFor::kCreatingNew` when it is closed or the
  /// process ends; until then, on Windows, the system would remove it, so
  /// that a run killed half-way leaves nothing behind. Elsewhere such a file
  /// is kept anyway.
  virtual int Keep(FileHandle file) = 0;
  virtual int Fstat(FileHandle file, FileInfo& info) = 0;
  /// Follows symbolic links.
  virtual int Stat(const std::string& path, FileInfo& info) = 0;
  /// Tells a symbolic link itself as `FileKind::kLink`.
  virtual int Lstat(const std::string& path, FileInfo& info) = 0;
  /// Reads a symbolic link's target into `target`.
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  virtual int SetPermissions(FileHandle file, std::uint32_t permissions) = 0;
  /// Gives `from` the name `to`, replacing a file of that name in one step.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  /// Gives an open file made by OpenUnnamed the name `path`; refused with
  /// `kNameExists` when the name is taken.
  virtual int Link(FileHandle file, const std::string& path) = 0;
  /// Makes the names given and changed in `folder` durable, as Fsync makes a
  /// file's bytes durable.
  virtual int SyncFolder(const std::string& folder) = 0;
  virtual int Unlink(const std::string& path) = 0;
};

/// The real file system, shared by everything that has no other. On Windows
/// the names /dev/stdin and /dev/stdout stand for the standard handles.
FileSystem& SystemFileSystem();

}  // namespace velmaro
