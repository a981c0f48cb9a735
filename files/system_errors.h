#pragma once

// The system error numbers that the text files tell apart. The file system
// layer reports errno on POSIX and GetLastError() on Windows, negated.

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace velmaro {

#ifdef _WIN32
inline constexpr int kNoSuchFile = ERROR_FILE_NOT_FOUND;
inline constexpr int kNameExists = ERROR_FILE_EXISTS;
inline constexpr int kIsFolder = ERROR_ACCESS_DENIED;
inline constexpr int kNoSpace = ERROR_DISK_FULL;
inline constexpr int kTooManyLinks = ERROR_CANT_RESOLVE_FILENAME;
inline constexpr int kNotSupported = ERROR_NOT_SUPPORTED;
#else
inline constexpr int kNoSuchFile = ENOENT;
inline constexpr int kNameExists = EEXIST;
inline constexpr int kIsFolder = EISDIR;
inline constexpr int kNoSpace = ENOSPC;
inline constexpr int kTooManyLinks = ELOOP;
inline constexpr int kNotSupported = EOPNOTSUPP;
#endif

/// A folder on the path that is missing or no folder: ENOTDIR, or Windows'
/// ERROR_PATH_NOT_FOUND (a missing name in a folder that exists is
/// `kNoSuchFile`).
inline bool IsMissingFolder(int system_error) {
#ifdef _WIN32
  return system_error == ERROR_PATH_NOT_FOUND;
#else
  return system_error == ENOTDIR;
#endif
}

/// The system refused the access asked for: rights, or a read-only medium.
inline bool IsAccessRefused(int system_error) {
#ifdef _WIN32
  return system_error == ERROR_ACCESS_DENIED || system_error == ERROR_WRITE_PROTECT;
#else
  return system_error == EACCES || system_error == EPERM || system_error == EROFS;
#endif
}

/// The sharing violation: another open of the file (a run's, on POSIX its
/// lock) keeps this one out.
inline bool IsSharingViolation(int system_error) {
#ifdef _WIN32
  return system_error == ERROR_SHARING_VIOLATION;
#else
  return system_error == EWOULDBLOCK;
#endif
}

/// A write to a pipe whose reader has quit.
inline bool IsClosedPipe(int system_error) {
#ifdef _WIN32
  return system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
         system_error == ERROR_PIPE_NOT_CONNECTED;
#else
  return system_error == EPIPE;
#endif
}

/// No room left on the disk.
inline bool IsDiskFull(int system_error) {
#ifdef _WIN32
  return system_error == ERROR_DISK_FULL || system_error == ERROR_HANDLE_DISK_FULL;
#else
  return system_error == ENOSPC;
#endif
}

class EInOutError;

/// The failure of a file operation that gave `system_error`: its error code,
/// and the cause that the number alone tells (a missing folder, a closed
/// pipe, a full disk), if any.
EInOutError SystemFailure(int system_error);

/// Maps a system error number of a failed file operation to the error code
/// that EInOutError carries (see docs/user-guide.md, "Error numbers"). Windows' numbers
/// are those codes already.
int InOutErrorCode(int system_error);

}  // namespace velmaro
