#pragma once

#include "turn_picture.h"

namespace velmaro {

/// One notch of a mouse wheel zooms a view by this factor.
inline constexpr double kWheelNotchZoom = 1.25;
/// The zoom a view may take. Within these bounds a picture fitted to a view
/// of a few hundred pixels stays far within the coordinates that cairo
/// (about 8 million pixels) and GDI+ (single floats) draw safely.
inline constexpr double kLeastZoom = 0.25;
inline constexpr double kMostZoom = 2000;

/// `view` with its zoom within those bounds and its pan no further than the
/// picture may leave the view: by not more than its own size.
PictureView WithinBounds(PictureView view);

/// `view` zoomed by `factor` (within the bounds) about the view's pixel
/// (x, y): the board point under it stays under it.
PictureView ZoomedAbout(const TurnPicture& picture, const PictureView& view, double x, double y,
                        double factor);

}  // namespace velmaro
