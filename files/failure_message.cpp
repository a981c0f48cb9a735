/*
 * Joins the parts of a failure into one text, leaving out empty parts with their separators; the
 * full stop is decided last, on the joined text.
 */
#include "files/failure_message.h"

#include "files/in_out_error.h"

namespace velmaro {

std::string WithFullStop(std::string_view message) {
  std::string shown(message);
  // Letters and digits sort after '.', while '!' and ')' do not and get no stop. The cast keeps
  // UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

namespace {

/// "ROLE NAME: CAUSE: MESSAGE", each part there when not empty.
std::string FailureText(std::string_view role, std::string_view name, std::string_view cause,
                        std::string_view message) {
  std::string text(role);
  if (!name.empty()) {
    if (!text.empty()) text += ' ';
    text += name;
  }
  for (const std::string_view part : {cause, message}) {
    if (part.empty()) continue;
    if (!text.empty()) text += ": ";
    text += part;
  }
  return WithFullStop(text);
}

}  // namespace

std::string FileFailureText(const EInOutError& failure, std::string_view shown_name) {
  return FailureText(failure.role(), shown_name, failure.cause(), failure.what());
}

std::string StreamFailureText(const EInOutError& failure, std::string_view stream_name) {
  return FailureText({}, stream_name, failure.cause(), failure.what());
}

}  // namespace velmaro
