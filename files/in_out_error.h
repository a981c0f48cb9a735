#pragma once

#include <stdexcept>
#include <string>

namespace velmaro {

/// The failure of a text-file operation: carries the error code and the
/// message chosen by it ("File not found", "I/O error 28", ...), and the name
/// of the file it belongs to as it was given, once known.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code, std::string file = {});
  int code() const noexcept { return code_; }
  const std::string& file() const noexcept { return file_; }
  /// Names the file unless one is named already.
  void BelongsTo(const std::string& file);

 protected:
  EInOutError(int code, const std::string& message, std::string file);

 private:
  int code_;
  std::string file_;
};

/// An output that is complete and in place under its name, whose folder could
/// not be synced after the rename: a power cut may still undo the rename.
class EFolderNotSynced : public EInOutError {
 public:
  explicit EFolderNotSynced(int code);
};

/// The message shown for an error code.
std::string InOutErrorMessage(int code);

}  // namespace velmaro
