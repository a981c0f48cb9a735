#pragma once

#include <cairo.h>

#include "board/board_drawing.h"

namespace velmaro {

/// How a board is painted: in its layer colours, or all in one faint grey.
enum class BoardStyle { kLayerColours, kFaint };

/// Paints the shapes of `drawing` into `cr`, whose matrix maps mils to the
/// device with y up.
void PaintBoard(cairo_t* cr, const BoardDrawing& drawing, BoardStyle style);

/// Selects the font that texts and labels are written in: DejaVu Sans Mono
/// (fonts-dejavu-core), or what fontconfig offers in its place.
void SelectPictureFont(cairo_t* cr);

/// Marks each shape of `drawing` that has a point outside the area with a
/// square in device space, so that even a shape far smaller than a pixel
/// shows.
void PaintOutsideMarks(cairo_t* cr, const cairo_matrix_t& board_to_device,
                       const BoardDrawing& drawing);

}  // namespace velmaro
