#pragma once

// The one file system that makes calls fail, in the manner of SQLite's
// fault-injecting file layer: every call goes on to an inner file system,
// except the use of a call that a fault names, which returns the fault's
// error instead. A fault says which calls, which use of them (counted from
// 1), what error, and whether it strikes once or that use and every later
// one; a test that injects a failure does it through this class alone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "files/pass_through_file_system.h"
#include "files/system_errors.h"

namespace velmaro::testing_support {

/// The calls of the file-system seam, as a fault names them. An open is a
/// call of its own for each use it opens a file for, as each asks the system
/// for something else.
enum class FileCall {
  kOpenToRead,
  kOpenToWriteDirectly,
  kOpenToHold,
  kOpenNew,
  kOpenUnnamed,
  kRead,
  kWrite,
  kClose,
  kFsync,
  kKeep,
  kFstat,
  kStat,
  kLstat,
  kReadLink,
  kSetPermissions,
  kRename,
  kLink,
  kSyncFolder,
  kUnlink,
};

/// The calls that make the output's new file, with a name or without: a run
/// takes one or the other, as the system allows.
inline const std::vector<FileCall> kCreatingCalls = {FileCall::kOpenNew, FileCall::kOpenUnnamed};

enum class Lasting {
  kOnce,     // the nth use fails, the others pass
  kForGood,  // the nth use and every later one fail
};

struct Fault {
  /// The calls it strikes; the uses of all of them are counted together.
  std::vector<FileCall> calls;
  /// The use that fails, counted from 1.
  int nth = 1;
  /// What the failing call returns: the negated system error number, as the
  /// seam gives it (-ENOSPC); 0 makes a write take nothing. A failing close
  /// still closes the file, as Linux's does.
  int error = 0;
  Lasting lasting = Lasting::kOnce;
  /// Only for calls on an open file: those on files that one of these calls
  /// opened count; empty for any file.
  std::vector<FileCall> opened_by = {};
};

/// A full disk from the `nth` write on.
inline Fault FullDisk(int nth) {
  return Fault{{FileCall::kWrite}, nth, -kNoSpace, Lasting::kForGood};
}

/// A system or a folder without unnamed files: the new file gets a
/// temporary name instead.
inline Fault NoUnnamedFiles() {
  return Fault{{FileCall::kOpenUnnamed}, 1, -kNotSupported, Lasting::kForGood};
}

/// Passes every call on to `inner` but those the faults strike. The faults
/// are asked in their order: a use that one strikes reaches none after it,
/// and is counted by none after it. `struck` is called whenever one strikes.
class FaultFileSystem : public PassThroughFileSystem {
 public:
  FaultFileSystem(FileSystem& inner, std::vector<Fault> faults,
                  std::function<void()> struck = nullptr)
      : PassThroughFileSystem(inner), struck_(std::move(struck)) {
    for (Fault& fault : faults) faults_.push_back(Armed{std::move(fault), 0});
  }

  /// How many uses the faults have failed.
  int strikes() const { return strikes_; }

  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    return Opened(OpenCall(use), file, [&] { return inner().Open(path, use, file); });
  }
  int OpenUnnamed(const std::string& folder, FileHandle& file) override {
    return Opened(FileCall::kOpenUnnamed, file, [&] { return inner().OpenUnnamed(folder, file); });
  }
  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override {
    if (const auto error = Strike(FileCall::kRead, file)) return *error;
    return inner().Read(file, buffer, size);
  }
  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override {
    if (const auto error = Strike(FileCall::kWrite, file)) return *error;
    return inner().Write(file, buffer, size);
  }
  int Close(FileHandle file) override {
    const int result = inner().Close(file);
    const auto error = Strike(FileCall::kClose, file);
    opened_by_.erase(file);
    return error.value_or(result);
  }
  int Fsync(FileHandle file) override {
    if (const auto error = Strike(FileCall::kFsync, file)) return *error;
    return inner().Fsync(file);
  }
  int Keep(FileHandle file) override {
    if (const auto error = Strike(FileCall::kKeep, file)) return *error;
    return inner().Keep(file);
  }
  int Fstat(FileHandle file, FileInfo& info) override {
    if (const auto error = Strike(FileCall::kFstat, file)) return *error;
    return inner().Fstat(file, info);
  }
  int Stat(const std::string& path, FileInfo& info) override {
    if (const auto error = Strike(FileCall::kStat)) return *error;
    return inner().Stat(path, info);
  }
  int Lstat(const std::string& path, FileInfo& info) override {
    if (const auto error = Strike(FileCall::kLstat)) return *error;
    return inner().Lstat(path, info);
  }
  int ReadLink(const std::string& path, std::string& target) override {
    if (const auto error = Strike(FileCall::kReadLink)) return *error;
    return inner().ReadLink(path, target);
  }
  int SetPermissions(FileHandle file, std::uint32_t permissions) override {
    if (const auto error = Strike(FileCall::kSetPermissions, file)) return *error;
    return inner().SetPermissions(file, permissions);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (const auto error = Strike(FileCall::kRename)) return *error;
    return inner().Rename(from, to);
  }
  int Link(FileHandle file, const std::string& path) override {
    if (const auto error = Strike(FileCall::kLink, file)) return *error;
    return inner().Link(file, path);
  }
  int SyncFolder(const std::string& folder) override {
    if (const auto error = Strike(FileCall::kSyncFolder)) return *error;
    return inner().SyncFolder(folder);
  }
  int Unlink(const std::string& path) override {
    if (const auto error = Strike(FileCall::kUnlink)) return *error;
    return inner().Unlink(path);
  }

 private:
  struct Armed {
    Fault fault;
    int uses;
  };

  static FileCall OpenCall(OpenFor use) {
    switch (use) {
      case OpenFor::kReading:
        return FileCall::kOpenToRead;
      case OpenFor::kWritingDirectly:
        return FileCall::kOpenToWriteDirectly;
      case OpenFor::kHolding:
        return FileCall::kOpenToHold;
      case OpenFor::kCreatingNew:
        return FileCall::kOpenNew;
    }
    return FileCall::kOpenToRead;
  }

  static bool Names(const std::vector<FileCall>& calls, FileCall call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  /// An open, or its fault; the file opened is remembered with the call
  /// that opened it.
  template <typename OpenCallback>
  int Opened(FileCall call, FileHandle& file, OpenCallback open) {
    if (const auto error = Strike(call)) return *error;
    const int result = open();
    if (result == 0) opened_by_[file] = call;
    return result;
  }

  /// The error of the fault that strikes this use of `call` on `file`, if
  /// one does.
  std::optional<int> Strike(FileCall call, FileHandle file = kNoFile) {
    const auto opened = opened_by_.find(file);
    for (Armed& armed : faults_) {
      const Fault& fault = armed.fault;
      if (!Names(fault.calls, call)) continue;
      if (!fault.opened_by.empty() &&
          (opened == opened_by_.end() || !Names(fault.opened_by, opened->second))) {
        continue;
      }
      ++armed.uses;
      if (armed.uses == fault.nth ||
          (fault.lasting == Lasting::kForGood && armed.uses > fault.nth)) {
        ++strikes_;
        if (struck_) struck_();
        return fault.error;
      }
    }
    return std::nullopt;
  }

  std::vector<Armed> faults_;
  std::function<void()> struck_;
  std::map<FileHandle, FileCall> opened_by_;
  int strikes_ = 0;
};

}  // namespace velmaro::testing_support
