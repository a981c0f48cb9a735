// The file system layer on Windows: Win32 calls, with the names turned from
// UTF-8 into UTF-16 at this boundary.

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "files/file_system.h"
#include "files/system_errors.h"

namespace velmaro {
namespace {

// Windows has no names for the standard streams that a file can be opened
// by; these two stand for the process's own handles, as on POSIX systems.
constexpr char kStandardInput[] = "/dev/stdin";
constexpr char kStandardOutput[] = "/dev/stdout";

int LastError() {
  return -static_cast<int>(GetLastError());
}

// The attributes that SetFileAttributesW takes.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_TEMPORARY;

HANDLE Native(FileHandle file) {
  // The seam keeps a HANDLE as the integer FileHandle is; this is its one
  // way back, and the value is a handle the system gave, never arithmetic.
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

/// `path` in UTF-16; 0 on success, else the negated error. A NUL inside the
/// name would cut it short at the system call, so such a name is invalid.
int WideName(const std::string& path, std::wstring& wide) {
  if (path.find('\0') != std::string::npos || path.size() > std::numeric_limits<int>::max() / 2) {
    return -ERROR_INVALID_NAME;
  }
  wide.clear();
  if (path.empty()) return 0;
  const int size = static_cast<int>(path.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (n == 0) return LastError();
  wide.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), n);
  return 0;
}

/// One of the process's standard handles: given out as it is, and never
/// closed, as the process keeps its streams.
int StandardHandle(DWORD which, FileHandle& file) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  if (handle == nullptr) return -ERROR_INVALID_HANDLE;
  file = reinterpret_cast<FileHandle>(handle);
  return 0;
}

bool IsStandard(HANDLE handle) {
  return handle == GetStdHandle(STD_INPUT_HANDLE) || handle == GetStdHandle(STD_OUTPUT_HANDLE);
}

struct OpenMode {
  DWORD access;
  DWORD sharing;
  DWORD disposition;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
};

// The sharing modes keep runs apart: a file being read shares reading alone,
// so opening it to replace it fails with ERROR_SHARING_VIOLATION, and a file
// held for replacing refuses every reader that shares reading alone. The
// held file is closed before the new one takes its name.
//
// A new file is out of sight (hidden, and temporary, which also keeps it in
// the cache) while it is written. It may be deleted meanwhile, so that a
// stopped run removes it while it is still open (cli/stop_events_win32.cpp);
// its own handle may set it to be deleted on closing (see Keep).
OpenMode ModeOf(OpenFor use) {
  switch (use) {
    case OpenFor::kReading:
      return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
    case OpenFor::kWritingDirectly:
      return {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
    case OpenFor::kHolding:
      return {GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
    case OpenFor::kCreatingNew:
      return {GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY};
  }
  return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
}

/// Whether the system deletes the file when its last handle is closed,
/// which a process that ends closes too.
bool SetDeletedOnClosing(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition{deleted};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

int InfoOf(HANDLE handle, FileInfo& info) {
  // A standard stream counts as a device whatever it was redirected from
  // (wine cannot tell a redirected file's attributes).
  if (IsStandard(handle)) {
    info = FileInfo{FileKind::kOther, 0};
    return 0;
  }
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return LastError();
  if (type != FILE_TYPE_DISK) {
    info = FileInfo{FileKind::kOther, 0};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return LastError();
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info = folder ? FileInfo{FileKind::kFolder, 0}
                : FileInfo{FileKind::kRegular, 0,
                           (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow};
  info.device = data.dwVolumeSerialNumber;
  info.number = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  return 0;
}

/// The system behind the seam on Windows.
class Win32FileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  int OpenUnnamed(const std::string& folder, FileHandle& file) override;
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;
  int Fsync(FileHandle file) override;
  int Keep(FileHandle file) override;
  int Fstat(FileHandle file, FileInfo& info) override;
  int Stat(const std::string& path, FileInfo& info) override;
  int Lstat(const std::string& path, FileInfo& info) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int SetPermissions(FileHandle file, std::uint32_t permissions) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(FileHandle file, const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
  int Unlink(const std::string& path) override;
};

}  // namespace

int Win32FileSystem::Open(const std::string& path, OpenFor use, FileHandle& file) {
  if (path == kStandardInput && use == OpenFor::kReading) {
    return StandardHandle(STD_INPUT_HANDLE, file);
  }
  if (path == kStandardOutput && use == OpenFor::kWritingDirectly) {
    return StandardHandle(STD_OUTPUT_HANDLE, file);
  }
  std::wstring name;
  if (const int result = WideName(path, name); result < 0) return result;
  const OpenMode mode = ModeOf(use);
  const HANDLE handle = CreateFileW(name.c_str(), mode.access, mode.sharing, nullptr,
                                    mode.disposition, mode.attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  // A run killed before the new file is complete (taskkill /F) leaves
  // nothing: the system deletes the file as it closes the run's handles.
  if (use == OpenFor::kCreatingNew && !SetDeletedOnClosing(handle, true)) {
    const int result = LastError();
    CloseHandle(handle);
    DeleteFileW(name.c_str());
    return result;
  }
  file = reinterpret_cast<FileHandle>(handle);
  return 0;
}

// Windows has no files without a name: the output is written under a
// temporary one.
int Win32FileSystem::OpenUnnamed(const std::string&, FileHandle&) {
  return -kNotSupported;
}

std::ptrdiff_t Win32FileSystem::Read(FileHandle file, void* buffer, std::size_t size) {
  DWORD n = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(Native(file), buffer, wanted, &n, nullptr)) {
    // A pipe whose writer has finished is the end of the input.
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
    return LastError();
  }
  return static_cast<std::ptrdiff_t>(n);
}

std::ptrdiff_t Win32FileSystem::Write(FileHandle file, const void* buffer, std::size_t size) {
  DWORD n = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!WriteFile(Native(file), buffer, wanted, &n, nullptr)) return LastError();
  return static_cast<std::ptrdiff_t>(n);
}

int Win32FileSystem::Close(FileHandle file) {
  if (IsStandard(Native(file))) return 0;
  return CloseHandle(Native(file)) ? 0 : LastError();
}

int Win32FileSystem::Fsync(FileHandle file) {
  return FlushFileBuffers(Native(file)) ? 0 : LastError();
}

int Win32FileSystem::Keep(FileHandle file) {
  return SetDeletedOnClosing(Native(file), false) ? 0 : LastError();
}

int Win32FileSystem::Fstat(FileHandle file, FileInfo& info) {
  return InfoOf(Native(file), info);
}

int Win32FileSystem::Stat(const std::string& path, FileInfo& info) {
  if (path == kStandardInput || path == kStandardOutput) {
    info = FileInfo{FileKind::kOther, 0};
    return 0;
  }
  std::wstring name;
  if (const int result = WideName(path, name); result < 0) return result;
  // Opened for no access at all, so that neither sharing nor rights stand in
  // the way; FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
  const HANDLE handle =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const int result = InfoOf(handle, info);
  CloseHandle(handle);
  return result;
}

// Symbolic links are not told apart on Windows: writing to one replaces the
// link itself (see docs/building.md, "Windows x86-64").
int Win32FileSystem::Lstat(const std::string& path, FileInfo& info) {
  return Stat(path, info);
}

int Win32FileSystem::ReadLink(const std::string&, std::string&) {
  return -ERROR_NOT_SUPPORTED;
}

// Windows files have no POSIX permission bits; the new file takes the
// folder's inherited rights, as the replaced one had.
int Win32FileSystem::SetPermissions(FileHandle, std::uint32_t) {
  return 0;
}

int Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  std::wstring from_name;
  std::wstring to_name;
  if (const int result = WideName(from, from_name); result < 0) return result;
  if (const int result = WideName(to, to_name); result < 0) return result;
  // The file comes into sight as the file it replaces was, or as any new
  // file: it was made hidden and temporary to be written.
  DWORD attributes = GetFileAttributesW(to_name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    attributes = GetFileAttributesW(from_name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    attributes &= ~(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
  }
  attributes &= kSettableAttributes;
  if (!SetFileAttributesW(from_name.c_str(),
                          attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL)) {
    return LastError();
  }
  return MoveFileExW(from_name.c_str(), to_name.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

int Win32FileSystem::Link(FileHandle, const std::string&) {
  return -kNotSupported;
}

// Windows has no call that syncs a folder: the rename is made durable by
// MOVEFILE_WRITE_THROUGH (see docs/building.md, "Windows x86-64").
int Win32FileSystem::SyncFolder(const std::string&) {
  return 0;
}

int Win32FileSystem::Unlink(const std::string& path) {
  std::wstring name;
  if (const int result = WideName(path, name); result < 0) return result;
  return DeleteFileW(name.c_str()) ? 0 : LastError();
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem system;
  return system;
}

int InOutErrorCode(int system_error) {
  // Writing to a pipe whose reader has quit: 109 on every system.
  if (system_error == ERROR_NO_DATA || system_error == ERROR_PIPE_NOT_CONNECTED) {
    return ERROR_BROKEN_PIPE;
  }
  return system_error;
}

}  // namespace velmaro
