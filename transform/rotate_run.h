#pragma once

#include <string>
#include <string_view>

#include "file_system.h"
#include "point_transform.h"
#include "whole_board.h"

namespace velmaro {

enum class RecordKind { kNone, kPad, kArc, kVia, kString, kTrack, kFill, kComponent };

/// The kind of record that a line of exactly this one token starts. Fills
/// are records only when the whole board turns.
RecordKind RecordKindOf(std::string_view token, TurnMode mode = TurnMode::kPositions);

/// Copies the board `input` to `output`, turning every coordinate pair of the
/// records it recognises, and in the whole-board mode their directed fields
/// too. Returns only when the output is complete under its name; on a
/// failure the output name keeps what it had.
void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment, TurnMode mode = TurnMode::kPositions);

}  // namespace velmaro
