#pragma once

// --picture FILE of velmaro-cli. A build with the picture library (cairo and
// libpng, or GDI+ on Windows) has it (picture_option.cpp), written through
// picture_module.h; a build without it has no such option
// (picture_option_none.cpp), so that --picture is wrong usage there.

#include <CLI/CLI.hpp>
#include <string>

#include "board/board_capture.h"
#include "run/point_transform.h"

namespace velmaro::cli {

/// The option's words in the usage line, with a leading space; empty without it.
extern const char kPictureUsage[];

/// Adds --picture to `app`, storing the file name in `picture`.
void AddPictureOption(CLI::App& app, std::string& picture);

struct PictureFunctions;

/// The picture writing, through picture_module.h.
class PictureWriter {
 public:
  /// Gets the picture functions (on Linux, opens their module). Raises
  /// std::runtime_error, naming the module and why, when it cannot.
  PictureWriter();

  /// Why `picture` cannot be the picture's name, or nothing when it can: its
  /// extension names the format, and it must name neither `input` nor
  /// `output` in any spelling (SameFileName through `fs`; "-" is a standard
  /// stream), whether the file exists or not: the picture would replace it.
  std::string NameProblem(FileSystem& fs, const std::string& picture, const std::string& input,
                          const std::string& output) const;

  /// Writes the picture of the run that `capture` watched, turned about the
  /// centre that the texts give, through `fs`.
  void Write(FileSystem& fs, BoardCapture& capture, const ParameterTexts& parameters,
             const std::string& picture) const;

 private:
  [[maybe_unused]] const PictureFunctions* functions_ = nullptr;  // none without the library
};

}  // namespace velmaro::cli
