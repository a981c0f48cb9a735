#pragma once

#include <string>
#include <string_view>

// The window's texts are UTF-8; text files, the fields' readings and the
// log hold one byte a character, Latin-1.

/// `utf8` as Latin-1 bytes: a character beyond Latin-1 becomes '?', one for
/// each UTF-16 unit it takes, as Qt's conversion has always made it.
std::string Latin1FromUtf8(std::string_view utf8);
std::string Utf8FromLatin1(std::string_view latin1);
