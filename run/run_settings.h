#pragma once

#include <cstdint>

#include "board/whole_board.h"

namespace velmaro {

/// Told how far a run has read its input, now and then: at least once per
/// block the input file reads. A failure it raises stops the run as any
/// other failure does.
class RunProgress {
 public:
  virtual ~RunProgress() = default;
  /// `bytes` of the input have been read.
  virtual void Read(std::uint64_t bytes) = 0;
};

/// How a run goes, besides the parameters and files.
struct RunSettings {
  RunSettings(TurnMode turn_mode = TurnMode::kPositions)
      : mode(turn_mode) {}  // NOLINT: a mode is a setting

  TurnMode mode;
  /// Turns the points on a second thread as well as this one, which also
  /// reads and writes. Only for parameters that cannot change during the
  /// run: their texts are asked once, at its start, and each thread reads
  /// its own copy. The log gets its lines in order, from this thread.
  bool second_thread = false;
  RunProgress* progress = nullptr;
};

}  // namespace velmaro
