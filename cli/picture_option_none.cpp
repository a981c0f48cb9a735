// A build without the picture library: no --picture, so the name stays empty
// and no picture writer is ever made.

#include "picture_option.h"

namespace velmaro::cli {

const char kPictureUsage[] = "";

void AddPictureOption(CLI::App&, std::string&) {}

PictureWriter::PictureWriter() {}

std::string PictureWriter::NameProblem(FileSystem&, const std::string&, const std::string&,
                                       const std::string&) const {
  return {};
}

void PictureWriter::Write(FileSystem&, BoardCapture&, const ParameterTexts&,
                          const std::string&) const {}

}  // namespace velmaro::cli
