#pragma once

// The picture writing of velmaro-cli lives in a module of its own,
// velmaro-picture, which the program opens only for --picture: a run without
// a picture loads none of cairo's libraries. The module is built in the same
// build as the program and hands it these functions.

#include <string>
#include <string_view>

#include "board_drawing.h"
#include "file_system.h"

namespace velmaro::cli {

struct PictureFunctions {
  /// Whether the file name's extension names a picture format.
  bool (*names_picture_format)(std::string_view file_name);
  /// Writes the picture of the turn from `before` to `after` about the centre
  /// as WritePicture does; raises its exceptions.
  void (*write_turn_picture)(FileSystem& fs, const std::string& path, const BoardDrawing& before,
                             const BoardDrawing& after, double centre_x, double centre_y);
};

/// The module's file name, and the name of the function in it that gives the
/// functions.
inline constexpr char kPictureModule[] = "velmaro-picture.so";
inline constexpr char kPictureFunctionsEntry[] = "velmaro_picture_functions";
using PictureFunctionsEntry = const PictureFunctions*();

}  // namespace velmaro::cli
