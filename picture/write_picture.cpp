/*
 * Checks a picture's file name by its extension, and writes the picture through one output file in
 * the format found.
 */
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/in_out_error.h"
#include "files/text_file.h"
#include "picture/picture_files.h"
#include "picture/turn_picture.h"

namespace velmaro {

std::string PictureNameProblem(std::string_view file_name) {
  const std::optional<PictureFormat> format = PictureFormatOf(file_name);
  // "a.gif" has no format and "a.pdf" may have one this build lacks: both get the same rule.
  if (format && WritesPictureFormat(*format)) return {};
  return std::string(PictureNameRule());
}

void WritePicture(FileSystem& fs, const std::string& path, const TurnPicture& picture) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) throw std::invalid_argument("Picture: no picture file name: " + path);
  if (!WritesPictureFormat(*format)) {
    throw std::invalid_argument("Picture: " + path + ": " + std::string(PictureNameRule()));
  }
  const PictureView view = PictureFileView(picture);
  OutputTextFile out(fs, path, kPictureRole);
  WritePictureFile(out, *format, picture, view);
  // Skipped when WritePictureFile throws, so an incomplete picture does not take the name `path`.
  out.Close();
}

}  // namespace velmaro
