// The picture functions from the velmaro-picture module, opened with dlopen:
// beside the program in the build tree, else in the installed tree's folder
// for it, found from the program's own path (/proc/self/exe) so that the
// installed tree may sit under any prefix.

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "picture_module.h"

namespace velmaro::cli {
namespace {

constexpr char kPictureModule[] = "velmaro-picture.so";
constexpr char kPictureFunctionsEntry[] = "velmaro_picture_functions";
using PictureFunctionsEntry = const PictureFunctions*();

std::filesystem::path PictureModulePath() {
  const std::filesystem::path program_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::path beside = program_folder / kPictureModule;
  if (std::filesystem::exists(beside)) return beside;
  return (program_folder / VELMARO_PICTURE_MODULE_FOLDER / kPictureModule).lexically_normal();
}

std::runtime_error ModuleFailure() {
  const char* reason = dlerror();  // names the module's path
  return std::runtime_error(std::string("--picture needs the picture module ") + kPictureModule +
                            ": " + (reason != nullptr ? reason : "unknown reason"));
}

}  // namespace

const PictureFunctions& LoadPictureFunctions() {
  // Kept open until the program ends.
  void* module = dlopen(PictureModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw ModuleFailure();
  const auto entry =
      reinterpret_cast<PictureFunctionsEntry*>(dlsym(module, kPictureFunctionsEntry));
  if (entry == nullptr) throw ModuleFailure();
  return *entry();
}

}  // namespace velmaro::cli
