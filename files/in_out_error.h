#pragma once

#include <stdexcept>
#include <string>

namespace velmaro {

/// The failure of a text-file operation: carries the error code and the
/// message chosen by it ("File not found", "I/O error 28", ...), the name of
/// the file it belongs to as it was given, once known, the file's role in
/// the work ("the board to turn", "the output"), and the cause in plain words
/// where the message hides it ("its folder does not exist").
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code, std::string file = {});
  int code() const noexcept { return code_; }
  const std::string& file() const noexcept { return file_; }
  const std::string& role() const noexcept { return role_; }
  const std::string& cause() const noexcept { return cause_; }
  /// Names the file unless one is named already.
  void BelongsTo(const std::string& file);
  /// Names the file's role unless one is named already.
  void Plays(const std::string& role);
  /// Says the cause unless one is said already.
  void CausedBy(const std::string& cause);
  /// Says the cause in place of any said already: for a caller that knows
  /// more than the place that raised the failure.
  void ReplaceCause(const std::string& cause);

 protected:
  EInOutError(int code, const std::string& message, std::string file);

 private:
  int code_;
  std::string file_;
  std::string role_;
  std::string cause_;
};

/// An output that is complete and in place under its name, whose folder could
/// not be synced after the rename: a power cut may still undo the rename.
class EFolderNotSynced : public EInOutError {
 public:
  explicit EFolderNotSynced(int code);
};

/// The message shown for an error code.
std::string InOutErrorMessage(int code);

/// The roles that files play in the work, as messages name them.
inline constexpr char kBoardToTurnRole[] = "the board to turn";
inline constexpr char kOutputRole[] = "the output";
inline constexpr char kPictureRole[] = "the picture";
/// The window's memo saved to a file.
inline constexpr char kLogRole[] = "the log";

/// The causes that a failure's message hides, in plain words.
namespace cause {
inline constexpr char kFolderMissing[] = "its folder does not exist";
inline constexpr char kFolderNotWritable[] = "its folder may not be written";
inline constexpr char kFileNotWritable[] = "the file may not be written";
inline constexpr char kFileNotReadable[] = "the file may not be read";
inline constexpr char kBoardBeingRead[] = "it is the board being read";
inline constexpr char kOtherRun[] = "another run is using it";
inline constexpr char kPipeClosed[] = "the pipe was closed";
inline constexpr char kDiskFull[] = "the disk is full";
inline constexpr char kIsFolder[] = "it is a folder";
}  // namespace cause

}  // namespace velmaro
