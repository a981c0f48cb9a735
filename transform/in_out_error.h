#pragma once

#include <stdexcept>
#include <string>

namespace velmaro {

/// The failure of a text-file operation: carries the error code and the
/// message chosen by it ("File not found", "I/O error 28", ...).
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int code() const noexcept { return code_; }

 private:
  int code_;
};

/// The message shown for an error code.
std::string InOutErrorMessage(int code);

/// Maps an errno value of a failed file operation to the error code that
/// EInOutError carries (see README, "Error numbers").
int InOutErrorCode(int errno_value);

inline constexpr int kSharingViolation = 32;

}  // namespace velmaro
