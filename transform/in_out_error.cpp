#include "in_out_error.h"

#include <cerrno>
#include <utility>

namespace velmaro {

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

EInOutError::EInOutError(int code, std::string file)
    : std::runtime_error(InOutErrorMessage(code)), code_(code), file_(std::move(file)) {}

void EInOutError::BelongsTo(const std::string& file) {
  if (file_.empty()) file_ = file;
}

int InOutErrorCode(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EWOULDBLOCK:
      return kSharingViolation;
    case EPIPE:
      // errno's 32 would read as the sharing violation; a pipe whose reader
      // has quit takes the number Windows gives a closed pipe.
      return 109;
    case EIO:
      // errno's 5 would read as "File access denied"; a failing device keeps a
      // number of its own.
      return 1117;
    default:
      return errno_value;
  }
}

}  // namespace velmaro
