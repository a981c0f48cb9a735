/*
 * Turns error codes into messages and builds the exceptions that carry them. Code and message are
 * fixed at construction; role and cause start empty, and they and the file name are filled in
 * while the exception travels up through handlers that catch it by reference and rethrow it.
 */
#include "files/in_out_error.h"

#include <utility>

#include "files/system_errors.h"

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

EInOutError::EInOutError(int code, const std::string& message, std::string file)
    : std::runtime_error(message), code_(code), file_(std::move(file)) {}

// The file is left empty so that a handler further up can still name it through BelongsTo.
EFolderNotSynced::EFolderNotSynced(int code)
    : EInOutError(code,
                  "The new file is in place under this name, but its folder could not be synced (" +
                      InOutErrorMessage(code) + "): a power cut may still undo the rename",
                  {}) {}

// Takes the positive number, so callers negate what the file system layer returned.
EInOutError SystemFailure(int system_error) {
  EInOutError failure(InOutErrorCode(system_error));
  if (IsMissingFolder(system_error)) {
    failure.CausedBy(cause::kFolderMissing);
  } else if (IsClosedPipe(system_error)) {
    failure.CausedBy(cause::kPipeClosed);
  } else if (IsDiskFull(system_error)) {
    failure.CausedBy(cause::kDiskFull);
  }
  return failure;
}

// The first name given stays, so the handler nearest the failure wins over outer ones.
void EInOutError::BelongsTo(const std::string& file) {
  if (file_.empty()) file_ = file;
}

void EInOutError::Plays(const std::string& role) {
  if (role_.empty()) role_ = role;
}

void EInOutError::CausedBy(const std::string& cause) {
  if (cause_.empty()) cause_ = cause;
}

void EInOutError::ReplaceCause(const std::string& cause) {
  cause_ = cause;
}

}  // namespace velmaro
