/*
 * Turns the file calls of a run into a list of steps and works out from it what a crash at each
 * point may leave under the output's name. RecordingFileSystem makes the real call first and adds
 * a step only if it succeeded. ExploreCrashes then replays every prefix of that list: Names gives
 * the folder for each number of surviving changes, Apply builds the new files' contents for each
 * mix of write outcomes, and Judge counts the state and reports a bad one. File numbers link these
 * parts: 0 and up for files made during the run, negative for earlier ones.
 */
#include "crash_states.h"

#include <cstring>
#include <set>
#include <stdexcept>

namespace velmaro::hardening {
namespace {

using Kind = FileStep::Kind;

// An unnamed creation does not count, as the folder has no entry for the file until a link step
// gives it one.
bool ChangesFolder(Kind kind) {
  return kind == Kind::kCreate || kind == Kind::kLink || kind == Kind::kRename ||
         kind == Kind::kUnlink;
}

FileStep Step(Kind kind, int file, std::string name = {}, std::string to = {}) {
  FileStep step;
  step.kind = kind;
  step.file = file;
  step.name = std::move(name);
  step.to = std::move(to);
  return step;
}

// ExploreCrashes casts a base-3 digit to this type, so the values must stay 0, 1 and 2; another
// outcome needs another base there.
enum class Outcome { kLost, kTorn, kWhole };

// A file's writes must be applied in their order. A torn write of 5 bytes at offset 3 makes the
// content 8 bytes long but copies only 5 / 2 = 2 of them.
void Apply(const FileStep& write, Outcome outcome, std::string& content) {
  if (outcome == Outcome::kLost) return;
  const std::size_t end = write.offset + write.bytes.size();
  // The zeros also fill the gap an earlier lost write left before this one.
  if (content.size() < end) content.resize(end, '\0');
  const std::size_t kept = outcome == Outcome::kWhole ? write.bytes.size() : write.bytes.size() / 2;
  std::memcpy(content.data() + write.offset, write.bytes.data(), kept);
}

/// A file made during the run: its writes, the first `durable` of them synced.
struct NewFile {
  std::vector<const FileStep*> writes;
  // A count is enough: an fsync covers all writes made to the file before it, so the synced ones
  // are always the first.
  std::size_t durable = 0;
};

/// The folder after its first `kept` changes: each name and its file, the
/// files there before numbered -1, -2, ... in the order of `disk`.
std::map<std::string, int> Names(const std::map<std::string, std::string>& disk,
                                 const std::vector<const FileStep*>& changes, std::size_t kept) {
  std::map<std::string, int> names;
  int earlier = -1;
  for (const auto& entry : disk) names[entry.first] = earlier--;
  for (std::size_t i = 0; i < kept; ++i) {
    const FileStep& change = *changes[i];
    switch (change.kind) {
      case Kind::kCreate:
      case Kind::kLink:
        names[change.name] = change.file;
        break;
      case Kind::kRename: {
        // A rename step carries no file number, so the file is found by its old name, which works
        // for earlier files too.
        const auto from = names.find(change.name);
        if (from == names.end()) throw std::logic_error("rename of a missing " + change.name);
        const int file = from->second;
        names.erase(from);
        // A file already under the new name loses it here, as with a POSIX rename.
        names[change.to] = file;
        break;
      }
      case Kind::kUnlink:
        names.erase(change.name);
        break;
      default:
        break;
    }
  }
  return names;
}

std::string Described(const std::optional<std::string>& held, const CrashExpectation& expected) {
  if (!held) return "no file";
  // Judge accepts the earlier file until "done", so this text appears only for a crash after it.
  if (held == expected.before) return "the earlier file";
  return std::to_string(held->size()) + " bytes that are neither file (the new one has " +
         std::to_string(expected.after.size()) + ")";
}

void Judge(const std::map<std::string, std::string>& disk, const std::map<std::string, int>& names,
           const std::map<int, std::string>& contents, const CrashExpectation& expected,
           const std::vector<FileStep>& steps, CrashPoint& point) {
  ++point.states;
  std::optional<std::string> held;
  if (const auto found = names.find(expected.output); found != names.end()) {
    if (found->second < 0) {
      auto earlier = disk.begin();
      // Undoes the numbering of Names: -1 is entry 0 of `disk`, -3 is entry 2.
      std::advance(earlier, -1 - found->second);
      held = earlier->second;
    } else {
      // The entry exists even for a file without writes, whose empty content is thus told apart
      // from no file.
      held = contents.at(found->second);
    }
  }
  for (const auto& [name, file] : names) {
    if (name != expected.output && !disk.contains(name)) {
      ++point.with_leftover;
      break;
    }
  }
  // Two empty optionals are equal, so a missing output counts as the earlier state when there was
  // no file before.
  const bool earlier = held == expected.before;
  const bool whole_new = held && *held == expected.after;
  if (earlier) ++point.earlier_file;
  if (whole_new) ++point.new_file;
  const bool done = point.steps_made >= expected.done;
  if (whole_new || (earlier && !done)) return;
  // At most three texts are kept for each crash point; the counts above still cover every state.
  if (point.violations.size() < 3) {
    const std::string after = point.steps_made == 0
                                  ? "before the first step"
                                  : "after step " + std::to_string(point.steps_made) + " (" +
                                        KindName(steps[point.steps_made - 1].kind) + ")";
    point.violations.push_back("a crash " + after + (done ? ", when \"done\" was reached," : "") +
                               " may leave " + Described(held, expected) + " under " +
                               expected.output);
  }
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kCreate:
      return "create";
    case Kind::kCreateUnnamed:
      return "create unnamed";
    case Kind::kWrite:
      return "write";
    case Kind::kFsync:
      return "fsync";
    case Kind::kLink:
      return "link";
    case Kind::kRename:
      return "rename";
    case Kind::kUnlink:
      return "unlink";
    case Kind::kSyncFolder:
      return "sync folder";
  }
  return "?";
}

// Call only after a successful creation: it ties the handle to the next file number, with writing
// starting at offset 0.
int RecordingFileSystem::Made(FileHandle handle, Kind kind, const std::string& name) {
  const int file = files_++;
  written_[handle] = Written{file, 0};
  steps.push_back(Step(kind, file, name));
  return 0;
}

// Files opened in other ways get no number, so later writes and fsyncs on them are passed on but
// not recorded.
int RecordingFileSystem::Open(const std::string& path, OpenFor use, FileHandle& file) {
  const int result = inner().Open(path, use, file);
  if (result == 0 && use == OpenFor::kCreatingNew) Made(file, Kind::kCreate, path);
  return result;
}

int RecordingFileSystem::OpenUnnamed(const std::string& folder, FileHandle& file) {
  const int result = inner().OpenUnnamed(folder, file);
  if (result == 0) Made(file, Kind::kCreateUnnamed, "");
  return result;
}

std::ptrdiff_t RecordingFileSystem::Write(FileHandle file, const void* buffer, std::size_t size) {
  const std::ptrdiff_t n = inner().Write(file, buffer, size);
  const auto written = written_.find(file);
  // Only the bytes taken are recorded: if 1000 of 1500 are written, the step holds 1000 and the
  // next one starts at offset 1000.
  if (n > 0 && written != written_.end()) {
    FileStep step = Step(Kind::kWrite, written->second.file);
    step.offset = written->second.position;
    step.bytes.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    steps.push_back(std::move(step));
    written->second.position += static_cast<std::uint64_t>(n);
  }
  return n;
}

int RecordingFileSystem::Close(FileHandle file) {
  // Forgotten whatever the close returns, since the system may give the same handle to another
  // file.
  written_.erase(file);
  return inner().Close(file);
}

int RecordingFileSystem::Fsync(FileHandle file) {
  const int result = inner().Fsync(file);
  const auto written = written_.find(file);
  if (result == 0 && written != written_.end()) {
    steps.push_back(Step(Kind::kFsync, written->second.file));
  }
  return result;
}

int RecordingFileSystem::Link(FileHandle file, const std::string& path) {
  const int result = inner().Link(file, path);
  // The handle must be of a file created through this object and not yet closed; otherwise at()
  // throws.
  if (result == 0) steps.push_back(Step(Kind::kLink, written_.at(file).file, path));
  return result;
}

int RecordingFileSystem::Rename(const std::string& from, const std::string& to) {
  const int result = inner().Rename(from, to);
  if (result == 0) steps.push_back(Step(Kind::kRename, -1, from, to));
  return result;
}

int RecordingFileSystem::SyncFolder(const std::string& folder) {
  const int result = inner().SyncFolder(folder);
  if (result == 0) steps.push_back(Step(Kind::kSyncFolder, -1, folder));
  return result;
}

int RecordingFileSystem::Unlink(const std::string& path) {
  const int result = inner().Unlink(path);
  if (result == 0) steps.push_back(Step(Kind::kUnlink, -1, path));
  return result;
}

// Gives one point more than there are steps, the first for a crash before any. All folder changes
// are treated as one sequence, whichever folder a sync names.
std::vector<CrashPoint> ExploreCrashes(const std::map<std::string, std::string>& disk,
                                       const std::vector<FileStep>& steps,
                                       const CrashExpectation& expectation) {
  std::vector<CrashPoint> points;
  for (std::size_t made = 0; made <= steps.size(); ++made) {
    CrashPoint point;
    point.steps_made = made;
    std::vector<const FileStep*> changes;
    std::size_t synced_changes = 0;
    std::map<int, NewFile> files;
    for (std::size_t i = 0; i < made; ++i) {
      const FileStep& step = steps[i];
      if (ChangesFolder(step.kind)) changes.push_back(&step);
      if (step.kind == Kind::kSyncFolder) synced_changes = changes.size();
      if (step.kind == Kind::kWrite) files[step.file].writes.push_back(&step);
      if (step.kind == Kind::kFsync) files[step.file].durable = files[step.file].writes.size();
    }
    // After a create and two writes, nothing synced, kept 0 gives one state without the file and
    // kept 1 gives 3 * 3 = 9, so 10 in all.
    for (std::size_t kept = synced_changes; kept <= changes.size(); ++kept) {
      const std::map<std::string, int> names = Names(disk, changes, kept);
      // A new file without a name cannot be reached after the crash, so its writes add no states.
      // The set counts a file with two names once.
      std::set<int> named;
      for (const auto& entry : names) {
        if (entry.second >= 0) named.insert(entry.second);
      }
      // Each write not yet synced of a file with a name is lost, torn or
      // whole: every combination of them.
      std::vector<const FileStep*> unsynced;
      for (int file : named) {
        const NewFile& writes = files[file];
        unsynced.insert(unsynced.end(), writes.writes.begin() + writes.durable,
                        writes.writes.end());
      }
      // Ten writes already make 3^10 = 59049 combinations for a single folder state.
      if (unsynced.size() > 10) throw std::length_error("too many unsynced writes to explore");
      std::size_t combinations = 1;
      for (std::size_t i = 0; i < unsynced.size(); ++i) combinations *= 3;
      for (std::size_t combination = 0; combination < combinations; ++combination) {
        std::map<int, std::string> contents;
        std::size_t digits = combination;  // one base-3 digit per unsynced write
        for (int file : named) {
          std::string& content = contents[file];
          const NewFile& writes = files[file];
          for (std::size_t i = 0; i < writes.writes.size(); ++i) {
            Outcome outcome = Outcome::kWhole;
            if (i >= writes.durable) {
              // With two unsynced writes, combination 5 gives 5 % 3 = 2, whole, for the first and
              // 5 / 3 = 1, torn, for the second.
              outcome = static_cast<Outcome>(digits % 3);
              digits /= 3;
            }
            Apply(*writes.writes[i], outcome, content);
          }
        }
        Judge(disk, names, contents, expectation, steps, point);
      }
    }
    points.push_back(std::move(point));
  }
  return points;
}

}  // namespace velmaro::hardening
