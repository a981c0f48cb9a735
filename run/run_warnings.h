#pragma once

#include <string>
#include <vector>

#include "run/run_report.h"

namespace velmaro {

/// What a run that succeeded should tell its user, one line each, without a
/// program's name: an input that does not look like a board, points that
/// left the area Autotrax allows, lines that look like records but could not
/// be read as one, and record lines that do not hold their points. `input`
/// names the input.
std::vector<std::string> RunWarnings(const RunReport& report, const std::string& input);

}  // namespace velmaro
