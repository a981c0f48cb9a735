#pragma once

// The program's own files, found from the program's folder as the packages
// install them beside it, or as the build makes them, so that an install
// moved elsewhere and a program run from its build find theirs too. Names
// are as the file layer takes them: bytes on Linux, UTF-8 on Windows.

#include <string>
#include <vector>

/// The folder of the program file `program`.
std::string ProgramFolderOf(const std::string& program);

/// Where the user guide may stand for a program in `program_folder`, in
/// the order Help looks: as installed, then as built.
std::vector<std::string> GuidePlaces(const std::string& program_folder);

/// The copyright file as installed with a program in `program_folder`.
std::string CopyrightFile(const std::string& program_folder);
