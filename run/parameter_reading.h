#pragma once

#include <string>
#include <string_view>

namespace velmaro {

/// How the point transform reads a parameter text, told where that is not
/// what the text plainly says: characters left unread (trailing text, a
/// decimal comma, a unit), an empty text read as 0, a value that wraps,
/// stops or overflows, a hexadecimal number. Empty for a text that reads as
/// it says. The value told is the one the turn uses.

/// For the offsets and the centre, read as whole numbers: "read as 10".
std::string IntegerReadingNote(std::string_view text);

/// For the angle, read as a decimal in degrees: "read as 125", or "too
/// large (Floating point overflow)" for a text whose reading fails.
std::string AngleReadingNote(std::string_view text);

}  // namespace velmaro
