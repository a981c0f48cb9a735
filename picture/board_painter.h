#pragma once

#include "board/board_drawing.h"
#include "picture/painter.h"

namespace velmaro {

/// How a board is painted: in its layer colours, or all in one faint grey.
enum class BoardStyle { kLayerColours, kFaint };

/// Paints the shapes of `drawing` in board mils mapped by `to_device`.
void PaintBoard(Painter& painter, const BoardToDevice& to_device, const BoardDrawing& drawing,
                BoardStyle style);

/// Marks each shape of `drawing` that has a point outside the area with a
/// square outline in device space, so that even a shape far smaller than a
/// pixel shows; no mark touches `kept_clear`. The painter's coordinates are
/// the device's.
void PaintOutsideMarks(Painter& painter, const BoardToDevice& to_device,
                       const BoardDrawing& drawing, const DeviceBox& kept_clear);

}  // namespace velmaro
