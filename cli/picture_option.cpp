#include "picture_option.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "board_drawing.h"
#include "numbers.h"
#include "picture_module.h"

namespace velmaro::cli {
namespace {

/// The module's path: beside the program in the build tree, else in the
/// installed tree's folder for it, found from the program's own path so that
/// the installed tree may sit under any prefix.
std::filesystem::path PictureModulePath() {
  const std::filesystem::path program_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::filesystem::path beside = program_folder / kPictureModule;
  if (std::filesystem::exists(beside)) return beside;
  return (program_folder / VELMARO_PICTURE_MODULE_FOLDER / kPictureModule).lexically_normal();
}

std::runtime_error ModuleFailure() {
  const char* reason = dlerror();  // names the module's path
  return std::runtime_error(std::string("--picture needs the picture module ") + kPictureModule +
                            ": " + (reason != nullptr ? reason : "unknown reason"));
}

}  // namespace

const char kPictureUsage[] = " [--picture FILE]";

void AddPictureOption(CLI::App& app, std::string& picture) {
  app.add_option("--picture", picture,
                 "also write a picture of the turn, after a successful run: FILE.svg, .png or "
                 ".pdf");
}

PictureWriter::PictureWriter() {
  const std::filesystem::path path = PictureModulePath();
  // Kept open until the program ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw ModuleFailure();
  const auto entry =
      reinterpret_cast<PictureFunctionsEntry*>(dlsym(module, kPictureFunctionsEntry));
  if (entry == nullptr) throw ModuleFailure();
  functions_ = entry();
}

std::string PictureWriter::NameProblem(const std::string& picture, const std::string& input,
                                       const std::string& output) const {
  if (!functions_->names_picture_format(picture)) {
    return "--picture: " + picture + ": the name must end in .svg, .png or .pdf";
  }
  for (const std::string& board : {input, output}) {
    std::error_code unknown;
    if (board != "-" && std::filesystem::equivalent(picture, board, unknown)) {
      return "--picture: " + picture + " is a board of this run";
    }
  }
  return {};
}

void PictureWriter::Write(BoardCapture& capture, const ParameterTexts& parameters,
                          const std::string& picture) const {
  const BoardDrawing before = capture.before().Finish();
  const BoardDrawing after = capture.after().Finish();
  functions_->write_turn_picture(SystemFileSystem(), picture, before, after,
                                 static_cast<double>(IntegerReading(parameters.center_x)),
                                 static_cast<double>(IntegerReading(parameters.center_y)));
}

}  // namespace velmaro::cli
