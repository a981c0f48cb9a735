#pragma once

#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace velmaro {

/// Inputs smaller than this are turned on one thread. The walk hands the
/// second thread a batch of about 64 KB of text at a time, so such an input
/// fills a few batches at most: too few for the second thread to win back
/// what starting it costs (its stack, its own heap and the hand-overs, a
/// few milliseconds of processor time, more than the whole turn of a board
/// of that size).
inline constexpr std::uint64_t kSecondThreadFromBytes = 256 * 1024;

/// Whether a run that may use a second thread should, for the board
/// `input`: yes unless it is a regular file smaller than
/// kSecondThreadFromBytes. Standard input from a pipe, a device or a file
/// that cannot be looked at may be of any length.
bool SecondThreadPaysOff(FileSystem& fs, const std::string& input);

}  // namespace velmaro
