#pragma once

#include <string>

#include "files/file_system.h"
#include "run/point_transform.h"
#include "run/run_report.h"
#include "run/run_settings.h"

namespace velmaro {

/// Copies the board `input` to `output`, turning every coordinate pair of the
/// records it recognises, and in the whole-board mode their directed fields
/// too. Returns only when the output is complete and durable under its name;
/// on a failure the output name keeps what it had, except when only the sync
/// of the output's folder fails (EFolderNotSynced): the output is in place.
void RotateRun(FileSystem& fs, const std::string& input, const std::string& output,
               const PointEnvironment& environment, const RunSettings& settings = {},
               RunReport* report = nullptr);

}  // namespace velmaro
