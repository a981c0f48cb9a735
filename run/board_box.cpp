#include "run/board_box.h"

#include "files/discarded_output.h"
#include "run/no_log.h"

namespace velmaro {

std::optional<BoardBox> ReadBoardBox(FileSystem& fs, const std::string& input, TurnMode mode,
                                     RunReport* report) {
  // A run reports the box of the points it writes. Turned by 0 degrees
  // about (0, 0) and shifted by nothing, those are the points as it reads
  // them, rounded to whole mils: for coordinates that fit 32 bits the
  // turn's error stays below a millionth of a mil.
  ParameterTexts identity;
  identity.angle = "0";
  identity.center_x = "0";
  identity.center_y = "0";
  NoLog log;
  RunSettings settings(mode);
  settings.second_thread = true;  // the texts above never change
  DiscardedOutput discarded(fs);
  RunReport own;
  RunReport& kept = report != nullptr ? *report : own;
  RotateRun(discarded, input, DiscardedOutput::kName, {identity, log, '.'}, settings, &kept);
  if (kept.points == 0) return std::nullopt;
  return BoardBox{kept.lowest, kept.highest};
}

Coordinates BoxCentre(const BoardBox& box) {
  // Floor division: the sums of two 32-bit coordinates stay far inside 64
  // bits.
  const auto middle = [](std::int64_t low, std::int64_t high) {
    const std::int64_t sum = low + high;
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
  };
  return {middle(box.lowest.x, box.highest.x), middle(box.lowest.y, box.highest.y)};
}

}  // namespace velmaro
