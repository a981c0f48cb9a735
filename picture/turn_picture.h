#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_drawing.h"
#include "files/file_system.h"
#include "picture/painter.h"

#ifdef VELMARO_PICTURE_CAIRO
#include <cairo.h>
#endif

namespace velmaro {

/// A turn to draw: the input board faint and grey, the output board in its
/// layer colours over it, and the centre of the turn as a cross.
struct TurnPicture {
  const BoardDrawing* before;
  const BoardDrawing* after;  // null: no output; the input shows in colour
  double centre_x;            // mils
  double centre_y;
  /// Without an output: why, said where "no output" stands; empty says only
  /// that.
  std::string_view why_no_output = {};
};

enum class PictureFormat { kSvg, kPng, kPdf };

/// The format that a file name's extension asks for (".svg", ".png", ".pdf",
/// in any case), or none.
std::optional<PictureFormat> PictureFormatOf(std::string_view file_name);

/// Why this build writes no picture named `file_name`, or nothing when it
/// writes one: the extension must name a format that it writes. With cairo
/// that is all three; on Windows, drawn with GDI+, PNG alone.
std::string PictureNameProblem(std::string_view file_name);

/// A view of `width` x `height` pixels. At zoom 1 and no pan the whole
/// picture fits in it with a margin; the zoom is about the view's middle,
/// and the pan moves the picture by that many pixels after it.
struct PictureView {
  int width;
  int height;
  double zoom = 1;
  double pan_x = 0;
  double pan_y = 0;
};

/// The map from board mils (y up) to the view's pixels (y down).
BoardToDevice ViewTransform(const TurnPicture& picture, const PictureView& view);

/// Draws the picture with `painter`, whose device pixel (0, 0) is the view's
/// top left corner.
void DrawPicture(Painter& painter, const TurnPicture& picture, const PictureView& view);

/// Draws the picture into a window's image: `view.width` x `view.height`
/// pixels of 32 bits, premultiplied alpha, blue in the lowest byte, rows one
/// after the other without gaps (cairo's ARGB32, Qt's
/// ARGB32_Premultiplied, GDI+'s 32bppPARGB). Raises std::runtime_error when
/// the back end fails.
void DrawPicturePixels(std::uint32_t* pixels, const TurnPicture& picture, const PictureView& view);

/// The view that a picture file gets: its long side 1000 pixels (points in
/// a PDF), the other one as the picture's shape asks.
PictureView PictureFileView(const TurnPicture& picture);

/// Writes the picture to `path` in the format of its extension, under a
/// temporary name that it takes only once complete, as the output board is
/// written. Raises std::invalid_argument for a name that PictureNameProblem
/// refuses, EInOutError when the file cannot be written.
void WritePicture(FileSystem& fs, const std::string& path, const TurnPicture& picture);

#ifdef VELMARO_PICTURE_CAIRO
// Drawn with cairo (every build but Windows'), as the window draws it.

/// ViewTransform as cairo's matrix.
cairo_matrix_t ViewMatrix(const TurnPicture& picture, const PictureView& view);

/// Draws the picture into `cr` through a CairoPainter. Raises
/// std::runtime_error when cairo fails.
void DrawPicture(cairo_t* cr, const TurnPicture& picture, const PictureView& view);
#endif

}  // namespace velmaro
