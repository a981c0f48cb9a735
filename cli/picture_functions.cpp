// The picture library behind the functions that velmaro-cli asks for: in the
// velmaro-picture module on Linux, linked into the program elsewhere.

#include "picture/turn_picture.h"
#include "picture_module.h"

namespace velmaro::cli {
namespace {

void WriteTurnPicture(FileSystem& fs, const std::string& path, const BoardDrawing& before,
                      const BoardDrawing& after, double centre_x, double centre_y) {
  WritePicture(fs, path, TurnPicture{&before, &after, centre_x, centre_y});
}

constexpr PictureFunctions kFunctions{PictureNameProblem, WriteTurnPicture};

}  // namespace
}  // namespace velmaro::cli

extern "C" const velmaro::cli::PictureFunctions* velmaro_picture_functions() {
  return &velmaro::cli::kFunctions;
}
