#pragma once

// The disk states a crash may leave behind a run, explored from the file
// calls the run made. The calls are recorded through the file-system seam;
// for a crash after each of them every state the disk may hold is built
// under the POSIX rules, in the way of application-level crash states (ALICE)
// and SQLite's crash-test file layer:
// - a write not followed by an fsync of its file may be lost, torn (its first
//   half on disk, the rest of its length zeros) or whole, each independently;
// - the folder's changes (a file created under a name, a link, a rename, an
//   unlink) reach the disk in their order, but those after the last sync of
//   the folder may be lost from any point on;
// - an fsync makes a file's bytes durable, not its name; closing a file
//   makes nothing durable.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/pass_through_file_system.h"

namespace velmaro::hardening {

/// One file call of a run, as far as it changes what a crash may leave.
struct FileStep {
  enum class Kind { kCreate, kCreateUnnamed, kWrite, kFsync, kLink, kRename, kUnlink, kSyncFolder };
  Kind kind;
  int file = -1;             // the new file the step acts on: creations, writes, fsyncs and links
  std::string name;          // a creation's or link's name, what is renamed or unlinked
  std::string to;            // a rename's new name
  std::uint64_t offset = 0;  // a write's
  std::string bytes;         // a write's
};

const char* KindName(FileStep::Kind kind);

/// Passes every call on to `inner` and records those that succeed as steps,
/// the files made during the run numbered from 0.
class RecordingFileSystem : public PassThroughFileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : PassThroughFileSystem(inner) {}

  std::vector<FileStep> steps;

  int Open(const std::string& path, OpenFor use, FileHandle& file) override;
  int OpenUnnamed(const std::string& folder, FileHandle& file) override;
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override;
  int Close(FileHandle file) override;
  int Fsync(FileHandle file) override;
  int Link(FileHandle file, const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int SyncFolder(const std::string& folder) override;
  int Unlink(const std::string& path) override;

 private:
  struct Written {
    int file;
    std::uint64_t position;
  };
  int Made(FileHandle handle, FileStep::Kind kind, const std::string& name);
  std::map<FileHandle, Written> written_;
  int files_ = 0;
};

/// What the output's name may hold after a crash.
struct CrashExpectation {
  std::string output;                 // the output's name
  std::optional<std::string> before;  // the earlier file's bytes; none when there was none
  std::string after;                  // the complete new file's bytes
  std::size_t done;                   // the steps made when the run reported "done"
};

/// The states of the disk after a crash at one point: how many, what the
/// output's name held in them, and those that break the expectation.
struct CrashPoint {
  std::size_t steps_made = 0;
  std::size_t states = 0;
  std::size_t earlier_file = 0;   // the earlier file whole (or still no file)
  std::size_t new_file = 0;       // the new file whole
  std::size_t with_leftover = 0;  // another name than the output's was left
  std::vector<std::string> violations;
};

/// Explores a crash after each step (and before the first). `disk` holds the
/// folder's files before the run, all durable.
std::vector<CrashPoint> ExploreCrashes(const std::map<std::string, std::string>& disk,
                                       const std::vector<FileStep>& steps,
                                       const CrashExpectation& expectation);

}  // namespace velmaro::hardening
