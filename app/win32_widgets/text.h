#pragma once

// Texts cross into Windows as UTF-16 and come back as UTF-8: the window's
// components hold UTF-8 (forms.h), the system's calls take wide strings.

#include <string>
#include <string_view>

namespace win32 {

/// `utf8` as UTF-16; an invalid sequence becomes U+FFFD.
std::wstring Wide(std::string_view utf8);
/// `wide` as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide);

}  // namespace win32
