#pragma once

#include <cstdint>

#include "run/point_transform.h"

namespace velmaro {

/// What a run met on its way: whether the input looks like a board, and
/// where the turned points went.
struct RunReport {
  static constexpr std::int64_t kAreaSize = 32000;  // Autotrax's area: 0 to 32000 mil

  bool header = false;   // the first line starts with "PCB FILE"
  bool records = false;  // a line started a record
  std::uint64_t points = 0;
  std::uint64_t points_outside = 0;  // of the area
  Coordinates lowest{0, 0};          // of the turned points, once there is one
  Coordinates highest{0, 0};
  std::uint64_t line = 0;  // the input's line at which a failed run stopped
  // Lines that begin with a record keyword followed by more but hold no
  // record, copied as ordinary lines, and the first of them: in a run that
  // succeeded.
  std::uint64_t unread_records = 0;
  std::uint64_t first_unread_record = 0;
  // Record data lines that do not hold their points as whole numbers, and
  // the first of them: in a run that succeeded.
  std::uint64_t lines_without_points = 0;
  std::uint64_t first_line_without_points = 0;

  void Count(Coordinates point);
  /// Adds the points that `later` counted after the ones counted here.
  void CountAlso(const RunReport& later);
};

}  // namespace velmaro
