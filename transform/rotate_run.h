#pragma once

#include <string>
#include <string_view>

#include "file_system.h"
#include "point_transform.h"

namespace velmaro {

enum class RecordKind { kNone, kOnePair, kTwoPair, kComponent };

/// The kind of record that a line of exactly this one token starts.
RecordKind RecordKindOf(std::string_view token);

/// Copies the board `input` to `output`, turning every coordinate pair of the
/// records it recognises. Returns only when the output is complete under its
/// name; on a failure the output name keeps what it had.
void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment);

}  // namespace velmaro
