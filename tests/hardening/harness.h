#pragma once

// What the hardening tests share beyond the test support: boards repeated
// to any size, and velmaro-cli as a process.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run/point_transform.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace velmaro::hardening {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::RecordingLog;
using testing_support::TempFolder;
using testing_support::WriteFile;

/// A board of tests/boards, repeated `times` times.
std::string Board(std::string_view name, int times = 1);

struct CliResult {
  int exit_code = -1;  // -1: ended by a signal
  int signal = 0;      // the signal that ended it
  std::string out;
  std::string err;
};

/// Starts velmaro-cli with these arguments; its standard output and error go
/// to files named after `capture`. `environment` holds "NAME=value" entries
/// that replace or add to this process's own.
pid_t StartCli(const std::vector<std::string>& arguments, const std::string& capture,
               const std::vector<std::string>& environment = {});
/// Waits for a started velmaro-cli and collects what it wrote.
CliResult WaitCli(pid_t pid, const std::string& capture);
/// Runs velmaro-cli to its end.
CliResult RunCli(const std::vector<std::string>& arguments, const TempFolder& folder,
                 const std::vector<std::string>& environment = {});

}  // namespace velmaro::hardening
