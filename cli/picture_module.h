#pragma once

// The picture writing of velmaro-cli. On Linux it lives in a module of its
// own, velmaro-picture, which the program opens only for --picture, so that
// a run without a picture loads none of cairo's libraries; elsewhere it is
// linked in. Either way picture_functions.cpp hands the program these
// functions.

#include <string>
#include <string_view>

#include "board/board_drawing.h"
#include "files/file_system.h"

namespace velmaro::cli {

struct PictureFunctions {
  /// Why no picture can be written to a file of that name, as
  /// PictureNameProblem says it, or nothing.
  std::string (*picture_name_problem)(std::string_view file_name);
  /// Writes the picture of the turn from `before` to `after` about the centre
  /// as WritePicture does; raises its exceptions.
  void (*write_turn_picture)(FileSystem& fs, const std::string& path, const BoardDrawing& before,
                             const BoardDrawing& after, double centre_x, double centre_y);
};

/// The functions: from the module, opened the first time (Linux), or linked
/// in. Raises std::runtime_error, naming the module and why, when it cannot
/// be opened.
const PictureFunctions& LoadPictureFunctions();

}  // namespace velmaro::cli
