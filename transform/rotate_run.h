#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_system.h"
#include "point_transform.h"
#include "records.h"
#include "whole_board.h"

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

/// Copies the board `input` to `output`, turning every coordinate pair of the
/// records it recognises, and in the whole-board mode their directed fields
/// too. Returns only when the output is complete and durable under its name;
/// on a failure the output name keeps what it had, except when only the sync
/// of the output's folder fails (EFolderNotSynced): the output is in place.
void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment, const RunSettings& settings = {},
               RunReport* report = nullptr);

}  // namespace velmaro
