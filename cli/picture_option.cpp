#include "picture_option.h"

#include <filesystem>
#include <system_error>

#include "board_drawing.h"
#include "numbers.h"
#include "turn_picture.h"

namespace velmaro::cli {

const char kPictureUsage[] = " [--picture FILE]";

void AddPictureOption(CLI::App& app, std::string& picture) {
  app.add_option("--picture", picture,
                 "also write a picture of the turn, after a successful run: FILE.svg, .png or "
                 ".pdf");
}

std::string PictureNameProblem(const std::string& picture, const std::string& input,
                               const std::string& output) {
  if (!PictureFormatOf(picture)) {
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

void WriteTurnPicture(FileSystem& fs, BoardCapture& capture, const ParameterTexts& parameters,
                      const std::string& picture) {
  const BoardDrawing before = capture.before().Finish();
  const BoardDrawing after = capture.after().Finish();
  const TurnPicture turn{&before, &after, static_cast<double>(IntegerReading(parameters.center_x)),
                         static_cast<double>(IntegerReading(parameters.center_y))};
  WritePicture(fs, picture, turn);
}

}  // namespace velmaro::cli
