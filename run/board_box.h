#pragma once

#include <optional>
#include <string>

#include "board/whole_board.h"
#include "files/file_system.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"

namespace velmaro {

/// The smallest box holding a board's record points, in mils.
struct BoardBox {
  Coordinates lowest;
  Coordinates highest;
};

/// The box of the points that a rotate run in `mode` turns, each as the run
/// reads it, rounded to whole mils (an exact half may go either way): the coordinate pairs of pads,
/// arcs (their centres), vias, strings, tracks (both ends) and component positions, and with the
/// whole board the corners of fills. Texts' extents, pad sizes and arc radii are not in it. None
/// for a board without such a point. Reads `input` once through `fs`, as a run does, and fails as a
/// run reading it would; `report`, if given, gets that run's report (the
/// line at which it failed).
std::optional<BoardBox> ReadBoardBox(FileSystem& fs, const std::string& input, TurnMode mode,
                                     RunReport* report = nullptr);

/// The middle of the box in whole mils, halves rounded down.
Coordinates BoxCentre(const BoardBox& box);

}  // namespace velmaro
