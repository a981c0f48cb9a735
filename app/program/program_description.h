#pragma once

// What the window's program says of itself, on every platform: its name,
// what it does, what its one argument is, its licence and where its own
// files stand. VELMARO_VERSION and the files' places come from the build.

namespace program {

inline constexpr char kName[] = "velmaro";
inline constexpr char kVersionLine[] = "velmaro " VELMARO_VERSION;
inline constexpr char kWhatItDoes[] =
    "Turns a Protel Autotrax ASCII PCB board about a centre by an angle and shifts it.";
inline constexpr char kFileArgument[] =
    "a board to turn, as if dropped on the window: the next \"Rotate\" asks only for the output";
/// The id the Linux desktop knows the program's entry and icon by.
inline constexpr char kDesktopId[] = "io.github.velmaro.Velmaro";

// As the copyright files shipped with the program state them
// (debian/copyright, packaging/windows/copyright.txt).
inline constexpr char kCopyright[] = "Copyright 2026 Velmaro maintainers";
inline constexpr char kLicence[] =
    "No licence granted: the maintainers have not yet granted a licence for Velmaro, and all "
    "rights are reserved by the copyright holders.";
// The repository has no public address yet: the copyright file that comes
// with the program is where this copy describes itself.
inline constexpr char kSource[] =
    "The source is kept in Velmaro's repository, which has no public address yet. This copy's "
    "copyright file:";

// The program's own files, from the program's folder.
/// The user guide as the packages install it.
inline constexpr char kInstalledGuide[] = VELMARO_INSTALLED_GUIDE;
/// The user guide as the build makes it, for a program run from its build.
inline constexpr char kBuiltGuide[] = VELMARO_BUILT_GUIDE;
/// The copyright file as the packages install it.
inline constexpr char kCopyrightFile[] = VELMARO_COPYRIGHT_FILE;

}  // namespace program
