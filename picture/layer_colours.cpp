/*
 * Maps each board layer to a fixed RGB colour, with components from 0 to 1, by a switch that keeps
 * no state.
 */
#include "picture/layer_colours.h"

namespace velmaro {

Colour LayerColour(Layer layer) {
  switch (layer) {
    case Layer::kTopCopper:
      return {0.88, 0.20, 0.18};
    case Layer::kMid1:
      return {0.85, 0.62, 0.12};
    case Layer::kMid2:
      return {0.20, 0.70, 0.60};
    case Layer::kMid3:
      return {0.65, 0.42, 0.88};
    case Layer::kMid4:
      return {0.45, 0.75, 0.25};
    case Layer::kBottomCopper:
      return {0.22, 0.40, 0.95};
    case Layer::kTopOverlay:
      return {0.95, 0.90, 0.20};
    case Layer::kBottomOverlay:
      return {0.80, 0.65, 0.45};
    case Layer::kGroundPlane:
      return {0.15, 0.55, 0.30};
    case Layer::kPowerPlane:
      return {0.75, 0.32, 0.15};
    case Layer::kBoardOutline:
      return {0.92, 0.92, 0.92};
    case Layer::kKeepOut:
      return {0.90, 0.25, 0.75};
    case Layer::kMultiLayer:
      return {0.78, 0.72, 0.45};
    // Shares the grey after the switch with any value that matches no case. Without a default
    // label, compilers can warn when a new layer lacks a colour.
    case Layer::kOther:
      break;
  }
  return {0.55, 0.55, 0.55};
}

}  // namespace velmaro
