#pragma once

// What the hardening tests share: a scratch folder per test, whole-file
// reading and writing, the boards of boards/, and velmaro-cli as a process.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run/point_transform.h"

namespace velmaro::hardening {

/// A fresh folder under the system's temporary folder, removed with its
/// content when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  /// The temporary files that an output left behind (".velmaro-*.tmp").
  std::vector<std::string> LeftoverTemporaries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view content);
bool Exists(const std::string& path);

/// A board of boards/, repeated `times` times.
std::string Board(std::string_view name, int times = 1);

/// Keeps every log line.
class RecordingLog : public LogSink {
 public:
  std::vector<std::string> lines;
  void Append(std::string_view line) override { lines.emplace_back(line); }
};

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
CliResult RunCli(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                 const std::vector<std::string>& environment = {});

}  // namespace velmaro::hardening
