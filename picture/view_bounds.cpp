#include "view_bounds.h"

#include <algorithm>

namespace velmaro {

PictureView WithinBounds(PictureView view) {
  view.zoom = std::clamp(view.zoom, kLeastZoom, kMostZoom);
  const double reach = (view.zoom + 1) * std::max(view.width, view.height);
  view.pan_x = std::clamp(view.pan_x, -reach, reach);
  view.pan_y = std::clamp(view.pan_y, -reach, reach);
  return view;
}

PictureView ZoomedAbout(const TurnPicture& picture, const PictureView& view, double x, double y,
                        double factor) {
  const BoardToDevice before = ViewTransform(picture, view);
  // The board point under the pointer.
  const double board_x = (x - before.x0) / before.scale;
  const double board_y = (before.y0 - y) / before.scale;
  PictureView zoomed = view;
  zoomed.zoom = std::clamp(view.zoom * factor, kLeastZoom, kMostZoom);
  const DevicePoint after = ToDevice(ViewTransform(picture, zoomed), board_x, board_y);
  // The pan moves the picture by pixels: it takes the point back under it.
  zoomed.pan_x += x - after.x;
  zoomed.pan_y += y - after.y;
  return zoomed;
}

}  // namespace velmaro
