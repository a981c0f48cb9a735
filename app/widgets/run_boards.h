#pragma once

#include <optional>
#include <string>

#include "board/board_drawing.h"

/// The boards of a rotate run as the board view shows them.
struct RunBoards {
  velmaro::BoardDrawing before;
  std::optional<velmaro::BoardDrawing> after;  // none: the run wrote no output
  double centre_x;                             // mils
  double centre_y;
  /// Why a preview has no output, in the words of the error box a run would
  /// bring; empty for a run, or when there is an output.
  std::string why_no_output;
};
