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

/// Maps a system error number of a failed file operation to the error code
/// that EInOutError carries (see README, "Error numbers"). Windows' numbers
/// are those codes already.
int InOutErrorCode(int system_error);

}  // namespace velmaro
