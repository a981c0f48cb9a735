#pragma once

// The picture files that this build writes, from the file of its back end:
// cairo_picture_files.cpp, or gdiplus_picture_files.cpp on Windows.

#include <string_view>

#include "files/text_file.h"
#include "picture/turn_picture.h"

namespace velmaro {

bool WritesPictureFormat(PictureFormat format);

/// What a picture's name must end in, as messages say it.
std::string_view PictureNameRule();

/// Writes the picture to `out` in `format`, one that this build writes.
void WritePictureFile(OutputTextFile& out, PictureFormat format, const TurnPicture& picture,
                      const PictureView& view);

}  // namespace velmaro
