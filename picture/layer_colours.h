#pragma once

#include <array>

#include "board/board_drawing.h"

namespace velmaro {

struct Colour {
  double red;
  double green;
  double blue;
};

// One scheme, on a dark background as most PCB programs draw by default.
inline constexpr Colour kBackground{0.06, 0.07, 0.09};
/// The input board under the output: one faint grey for every layer.
inline constexpr Colour kFaintBoard{0.27, 0.29, 0.32};
/// A drill hole shows the background through the board.
inline constexpr Colour kHole = kBackground;
/// The rings around shapes outside the area, and the area's frame.
inline constexpr Colour kOutsideMark{1.0, 0.55, 0.0};
inline constexpr Colour kAreaFrame{0.55, 0.85, 0.95};
/// The centre of the turn, the scale bar and the labels.
inline constexpr Colour kAnnotation{0.95, 0.95, 0.95};

/// The conventional colour of each layer: top copper red, bottom copper blue,
/// the top overlay yellow.
Colour LayerColour(Layer layer);

/// The layers in the order they are painted, from the board's far side up:
/// planes, bottom overlay, bottom copper, the mid layers, top copper and the
/// through-hole pads and vias. Drill holes come next, then the layers that
/// must stay visible over everything.
inline constexpr std::array<Layer, 10> kLayersBelowHoles = {
    Layer::kGroundPlane, Layer::kPowerPlane, Layer::kBottomOverlay, Layer::kBottomCopper,
    Layer::kMid4,        Layer::kMid3,       Layer::kMid2,          Layer::kMid1,
    Layer::kTopCopper,   Layer::kMultiLayer};
inline constexpr std::array<Layer, 4> kLayersAboveHoles = {Layer::kKeepOut, Layer::kBoardOutline,
                                                           Layer::kTopOverlay, Layer::kOther};

}  // namespace velmaro
