// A build without the picture library: no --picture, so the name stays empty
// and the two functions are never called.

#include "picture_option.h"

namespace velmaro::cli {

const char kPictureUsage[] = "";

void AddPictureOption(CLI::App&, std::string&) {}

std::string PictureNameProblem(const std::string&, const std::string&, const std::string&) {
  return {};
}

void WriteTurnPicture(FileSystem&, BoardCapture&, const ParameterTexts&, const std::string&) {}

}  // namespace velmaro::cli
