/*
 * Adds --picture to the command line, then checks the name and draws the turn through the function
 * table fetched when a PictureWriter is made. NameProblem returns its objection as text instead of
 * throwing, and Write needs the boards that the capture gathered during the run.
 */
#include "picture_option.h"

#include "arithmetic/numbers.h"
#include "board/board_drawing.h"
#include "files/resolved_path.h"
#include "picture_module.h"

namespace velmaro::cli {

namespace {

// The formats that the picture library writes (PictureNameProblem); the help
// names them without loading the library's module.
#ifdef _WIN32
constexpr char kPictureFiles[] = "FILE.png (on Windows pictures are PNG only)";
#else
constexpr char kPictureFiles[] = "FILE.svg, .png or .pdf";
#endif

}  // namespace

const char kPictureUsage[] = " [--picture FILE]";

void AddPictureOption(CLI::App& app, std::string& picture) {
  app.add_option(
      "--picture", picture,
      std::string("also write a picture of the turn, after a successful run: ") + kPictureFiles);
}

// Only the table's address is kept: the table is a constant that is never freed, so the writer
// does not own it.
PictureWriter::PictureWriter() : functions_(&LoadPictureFunctions()) {}

std::string PictureWriter::NameProblem(FileSystem& fs, const std::string& picture,
                                       const std::string& input, const std::string& output) const {
  if (const std::string problem = functions_->picture_name_problem(picture); !problem.empty()) {
    return "--picture: " + picture + ": " + problem;
  }
  // With input a.svg and output "-", the picture a.svg is refused because of the input, while "-"
  // is not compared.
  for (const std::string& board : {input, output}) {
    if (board != "-" && SameFileName(fs, picture, board)) {
      return "--picture: " + picture + " is a board of this run";
    }
  }
  return {};
}

void PictureWriter::Write(FileSystem& fs, BoardCapture& capture, const ParameterTexts& parameters,
                          const std::string& picture) const {
  // Both drawings stay in locals because the picture function takes them by reference.
  const BoardDrawing before = capture.before().Finish();
  const BoardDrawing after = capture.after().Finish();
  functions_->write_turn_picture(fs, picture, before, after,
                                 static_cast<double>(IntegerReading(parameters.center_x)),
                                 static_cast<double>(IntegerReading(parameters.center_y)));
}

}  // namespace velmaro::cli
