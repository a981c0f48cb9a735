#pragma once

// What the end-to-end tests of velmaro-cli share: the real program run on
// real files through a POSIX shell, and what this build of it has.

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace velmaro {

// Whether this velmaro-cli has --picture: a build without cairo and libpng
// has not.
#ifdef VELMARO_PICTURE
inline constexpr bool kPictures = true;
#else
inline constexpr bool kPictures = false;
#endif
// Whether the picture is drawn by a module that velmaro-cli opens for it
// (Linux) rather than linked in.
#ifdef VELMARO_PICTURE_MODULE
inline constexpr bool kPictureModule = true;
#else
inline constexpr bool kPictureModule = false;
#endif
// Whether velmaro-cli runs here under glibc's own loader, which lists the
// libraries a program loads as it starts; not under an emulator.
#ifdef VELMARO_NATIVE_GLIBC
inline constexpr bool kNativeGlibc = true;
#else
inline constexpr bool kNativeGlibc = false;
#endif

/// `text` as one word of the shell.
std::string Quoted(const std::string& text);

struct CliRun {
  int exit_code;
  std::string out;
  std::string err;
};

/// Runs `program` with `arguments` and nothing on standard input;
/// `environment` is shell text put before the command.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& environment = "");

/// Runs the velmaro-cli of this build.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& environment = "");

std::vector<std::string> SplitLf(const std::string& text);

/// `name` in `folder`, unless it is absolute or "-".
std::string InFolder(const testing_support::TempFolder& folder, const std::string& name);

}  // namespace velmaro
