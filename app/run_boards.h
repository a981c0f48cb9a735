#pragma once

#include <optional>

#include "board/board_drawing.h"

/// The boards of a rotate run as the board view shows them.
struct RunBoards {
  velmaro::BoardDrawing before;
  std::optional<velmaro::BoardDrawing> after;  // none: the run wrote no output
  double centre_x;                             // mils
  double centre_y;
};
