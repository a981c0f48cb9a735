#pragma once

#include <string>

#include "files/file_system.h"

namespace velmaro {

/// The name that `path` comes to once made absolute (from the current
/// folder) and rid of "." and ".." parts and of symbolic links, as far as
/// its parts exist: a link, a dangling one too, stands for its target, and
/// the parts from the first missing one on are taken as written. Links are
/// told through `fs` (Lstat and ReadLink), so a test can make them; a
/// system without them (Windows) resolves only the name. Separators are
/// "/". For comparing names, not for opening them.
std::string ResolvedPath(FileSystem& fs, const std::string& path);

/// Whether `a` and `b` name the same file: their resolved names are the
/// same, on Windows whatever the letters' case. Two hard links to one file
/// are two names.
bool SameFileName(FileSystem& fs, const std::string& a, const std::string& b);

/// Whether `a` and `b` are one file: the same name as SameFileName tells
/// it, or two names (hard links, /dev/stdin redirected from it) of one
/// existing file, as Stat's device and number tell it where known.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b);

}  // namespace velmaro
