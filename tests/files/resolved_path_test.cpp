// Names resolved for comparing them (POSIX): absolute, without "." and ".."
// parts, links followed as far as the names exist.

#include "files/resolved_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "files/pass_through_file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

/// Runs the test from `folder` and goes back where it was.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};

TEST(ResolvedPath, MakesNamesAbsoluteAndFollowsLinks) {
  TempFolder temp;
  // The folder itself may lie behind a link (/tmp on some systems).
  const std::string folder = std::filesystem::canonical(temp.path()).string();
  std::filesystem::create_directory(temp / "sub");
  WriteFile(temp / "in.pcb", "x");
  std::filesystem::create_symlink("in.pcb", temp / "link.pcb");
  std::filesystem::create_symlink("sub", temp / "sublink");
  std::filesystem::create_symlink("../out.svg", temp / "sub/up.svg");  // dangling
  std::filesystem::create_symlink("loop", temp / "loop");
  FileSystem& fs = SystemFileSystem();
  const InFolder here(temp.path());
  const std::map<std::string, std::string> cases = {
      {"in.pcb", folder + "/in.pcb"},
      {"./in.pcb", folder + "/in.pcb"},
      {"sub/../in.pcb", folder + "/in.pcb"},
      {"sub//./../in.pcb", folder + "/in.pcb"},
      {temp / "in.pcb", folder + "/in.pcb"},
      {"link.pcb", folder + "/in.pcb"},
      {"out.svg", folder + "/out.svg"},           // not there yet
      {"sub/up.svg", folder + "/out.svg"},        // a dangling link: its target
      {"sublink/up.svg", folder + "/out.svg"},    // through a link to a folder
      {"sublink/../in.pcb", folder + "/in.pcb"},  // ".." of the link's target
      {"missing/../in.pcb", folder + "/in.pcb"},  // past a missing part, by the letters
      {"missing/x/../y", folder + "/missing/y"},
      {"sub/", folder + "/sub"},
      {"/", "/"},
  };
  for (const auto& [name, resolved] : cases) EXPECT_EQ(ResolvedPath(fs, name), resolved) << name;
  // A loop of links ends, at some name.
  EXPECT_FALSE(ResolvedPath(fs, "loop").empty());

  EXPECT_TRUE(SameFileName(fs, "out.svg", "./sub/up.svg"));
  EXPECT_TRUE(SameFileName(fs, "link.pcb", temp / "in.pcb"));
  EXPECT_FALSE(SameFileName(fs, "in.pcb", "IN.pcb"));  // two files here
  EXPECT_FALSE(SameFileName(fs, "in.pcb", "sub/in.pcb"));
}

TEST(SameFile, TellsTwoNamesOfOneFile) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "x");
  WriteFile(folder / "other.pcb", "x");
  std::filesystem::create_hard_link(folder / "in.pcb", folder / "hard.pcb");
  FileSystem& fs = SystemFileSystem();
  EXPECT_FALSE(SameFileName(fs, folder / "in.pcb", folder / "hard.pcb"));
  EXPECT_TRUE(SameFile(fs, folder / "in.pcb", folder / "hard.pcb"));
  EXPECT_TRUE(SameFile(fs, folder / "in.pcb", folder / "./in.pcb"));
  EXPECT_FALSE(SameFile(fs, folder / "in.pcb", folder / "other.pcb"));
  EXPECT_FALSE(SameFile(fs, folder / "missing", folder / "missing2"));
}

/// Links that only the file system seam knows of: /boards/current leads to
/// 2024/main.pcb, and /boards/old to the absolute /archive/main.pcb. Any
/// other call finds an empty file system in memory, never the disk.
class LinkedFileSystem : public PassThroughFileSystem {
 public:
  LinkedFileSystem() : PassThroughFileSystem(nothing_else_) {}

  int Lstat(const std::string& path, FileInfo& info) override {
    if (links_.contains(path)) {
      info = FileInfo{FileKind::kLink, 0777};
      return 0;
    }
    if (path == "/boards" || path == "/boards/2024" || path == "/archive") {
      info = FileInfo{FileKind::kFolder, 0755};
      return 0;
    }
    return -ENOENT;
  }
  int ReadLink(const std::string& path, std::string& target) override {
    const auto link = links_.find(path);
    if (link == links_.end()) return -EINVAL;
    target = link->second;
    return 0;
  }

 private:
  testing_support::MemoryFileSystem nothing_else_;
  std::map<std::string, std::string> links_ = {{"/boards/current", "2024/main.pcb"},
                                               {"/boards/old", "/archive/main.pcb"}};
};

TEST(ResolvedPath, AsksTheFileSystemSeam) {
  LinkedFileSystem fs;
  EXPECT_EQ(ResolvedPath(fs, "/boards/current"), "/boards/2024/main.pcb");
  EXPECT_EQ(ResolvedPath(fs, "/boards/./old"), "/archive/main.pcb");
  EXPECT_TRUE(SameFileName(fs, "/boards/2024/../current", "/boards/2024/main.pcb"));
}

}  // namespace
}  // namespace velmaro
