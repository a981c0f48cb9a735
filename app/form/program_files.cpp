#include "form/program_files.h"

#include <filesystem>

#include "program/program_description.h"

namespace {

// Names are UTF-8 on Windows and bytes elsewhere, which std::filesystem
// takes alike as UTF-8.
std::filesystem::path PathOf(const std::string& name) {
  return std::u8string(name.begin(), name.end());
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

/// `relative` from `program_folder`, its ".." taken off against the folder:
/// a place as a user reads it.
std::string FromProgramFolder(const std::string& program_folder, const char* relative) {
  return NameOf((PathOf(program_folder) / PathOf(relative)).lexically_normal());
}

}  // namespace

std::string ProgramFolderOf(const std::string& program) {
  return NameOf(PathOf(program).parent_path());
}

std::vector<std::string> GuidePlaces(const std::string& program_folder) {
  return {FromProgramFolder(program_folder, program::kInstalledGuide),
          FromProgramFolder(program_folder, program::kBuiltGuide)};
}

std::string CopyrightFile(const std::string& program_folder) {
  return FromProgramFolder(program_folder, program::kCopyrightFile);
}
