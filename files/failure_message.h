#pragma once

#include <string>
#include <string_view>

namespace velmaro {

/// A failure's message as the user sees it: "." is appended when the last
/// character sorts after "." ("File not found" becomes "File not found.").
std::string WithFullStop(std::string_view message);

class EInOutError;

/// A file's failure as both programs tell it, one form everywhere:
/// "ROLE NAME: CAUSE: MESSAGE", each part there when known, the message last
/// and whole, the full stop as WithFullStop gives it; `shown_name` is the
/// file's name as the program shows it. For example "the output
/// /home/ann/in.pcb: it is the board being read: I/O error 32.". The window
/// begins it with a capital.
std::string FileFailureText(const EInOutError& failure, std::string_view shown_name);

/// The same for a file that is a standard stream, whose name says its role
/// already: "standard output: the pipe was closed: I/O error 109.".
std::string StreamFailureText(const EInOutError& failure, std::string_view stream_name);

}  // namespace velmaro
