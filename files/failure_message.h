#pragma once

#include <string>
#include <string_view>

namespace velmaro {

/// A failure's message as the user sees it: "." is appended when the last
/// character sorts after "." ("File not found" becomes "File not found.").
std::string WithFullStop(std::string_view message);

}  // namespace velmaro
