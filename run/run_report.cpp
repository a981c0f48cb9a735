/*
 * Tallies turned points and their bounding box, point by point or by merging two tallies; the box
 * means something only once points is nonzero.
 */
#include "run/run_report.h"

#include <algorithm>

namespace velmaro {

void RunReport::Count(Coordinates point) {
  const auto outside = [](std::int64_t value) { return value < 0 || value > kAreaSize; };
  if (outside(point.x) || outside(point.y)) ++points_outside;
  // The first point seeds both corners; otherwise the initial 0, 0 would stay in the box, and a
  // lone (500, 700) would give lowest (0, 0).
  if (points++ == 0) {
    lowest = highest = point;
    return;
  }
  lowest = {std::min(lowest.x, point.x), std::min(lowest.y, point.y)};
  highest = {std::max(highest.x, point.x), std::max(highest.y, point.y)};
}

void RunReport::CountAlso(const RunReport& later) {
  if (later.points == 0) return;
  if (points == 0) {
    lowest = later.lowest;
    highest = later.highest;
  } else {
    lowest = {std::min(lowest.x, later.lowest.x), std::min(lowest.y, later.lowest.y)};
    highest = {std::max(highest.x, later.highest.x), std::max(highest.y, later.highest.y)};
  }
  points += later.points;
  points_outside += later.points_outside;
}

}  // namespace velmaro
