#include "files/resolved_path.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmaro {
namespace {

// As many links as the system follows on one path.
constexpr int kMostLinks = 40;

// Names are UTF-8 whatever the system's own code page.
std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.generic_u8string();
  return std::string(name.begin(), name.end());
}

/// "/", "C:/" or "//server/share/": the root of an absolute path, ending
/// in its separator.
std::string RootOf(const std::filesystem::path& path) {
  std::string root = NameOf(path.root_name()) + NameOf(path.root_directory());
  if (!root.ends_with('/')) root += '/';
  return root;
}

std::string Joined(const std::string& root, const std::vector<std::string>& parts) {
  std::string name = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) name += '/';
    name += parts[i];
  }
  return name;
}

}  // namespace

std::string ResolvedPath(FileSystem& fs, const std::string& path) {
  std::error_code unknown;
  std::filesystem::path absolute = std::filesystem::absolute(PathOf(path), unknown);
  if (unknown) absolute = PathOf(path);
  std::string root = RootOf(absolute);
  // The parts still to take, the next one last.
  std::vector<std::string> pending;
  const auto take = [&pending](const std::filesystem::path& relative) {
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : relative) parts.push_back(NameOf(part));
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  };
  take(absolute.relative_path());
  std::vector<std::string> resolved;  // below the root, links and dots gone
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // What is resolved holds no link: its last part's folder is its parent.
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(part));
    FileInfo info;
    std::string target;
    if (links == kMostLinks || fs.Lstat(Joined(root, resolved), info) < 0 ||
        info.kind != FileKind::kLink || fs.ReadLink(Joined(root, resolved), target) < 0) {
      continue;  // a file, a folder, or a name that does not exist
    }
    ++links;
    resolved.pop_back();
    const std::filesystem::path to = PathOf(target);
    if (to.is_absolute()) {
      root = RootOf(to);
      resolved.clear();
    }
    take(to.relative_path());
  }
  return Joined(root, resolved);
}

bool SameFileName(FileSystem& fs, const std::string& a, const std::string& b) {
  const std::string resolved_a = ResolvedPath(fs, a);
  const std::string resolved_b = ResolvedPath(fs, b);
#ifdef _WIN32
  // Windows' names are the same whatever the letters' case.
  const std::wstring wide_a = PathOf(resolved_a).wstring();
  const std::wstring wide_b = PathOf(resolved_b).wstring();
  return CompareStringOrdinal(wide_a.c_str(), static_cast<int>(wide_a.size()), wide_b.c_str(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
#else
  return resolved_a == resolved_b;
#endif
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  if (SameFileName(fs, a, b)) return true;
  FileInfo info_a;
  FileInfo info_b;
  return fs.Stat(a, info_a) == 0 && fs.Stat(b, info_b) == 0 &&
         (info_a.device != 0 || info_a.number != 0) && info_a.device == info_b.device &&
         info_a.number == info_b.number;
}

}  // namespace velmaro
