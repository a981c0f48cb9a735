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

}  // namespace velmaro
