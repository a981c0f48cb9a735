#pragma once

// A file system held in memory, so that a test, a fuzz run or a benchmark
// touches no disk and every execution starts from the same state. Reads hand
// out at most `read_chunk` bytes at a time, so that line ends fall on every
// possible block boundary.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "files/system_errors.h"

namespace velmaro::testing_support {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::size_t read_chunk = 65536;

  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    auto found = files.find(path);
    if (use == OpenFor::kCreatingNew) {
      if (found != files.end()) return -EEXIST;
      found = files.emplace(path, std::string()).first;
    }
    if (found == files.end()) return -ENOENT;
    if (use == OpenFor::kWritingDirectly) found->second.clear();
    file = next_handle_++;
    open_[file] = Handle{path, 0};
    return 0;
  }

  // No unnamed files here, as on a file system without them: the output
  // goes the way of a temporary name.
  int OpenUnnamed(const std::string&, FileHandle&) override { return -kNotSupported; }

  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override {
    auto handle = open_.find(file);
    if (handle == open_.end()) return -EBADF;
    const std::string& content = files[handle->second.path];
    std::size_t n = std::min({size, read_chunk, content.size() - handle->second.position});
    std::memcpy(buffer, content.data() + handle->second.position, n);
    handle->second.position += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  std::ptrdiff_t Write(FileHandle file, const void* buffer, std::size_t size) override {
    auto handle = open_.find(file);
    if (handle == open_.end()) return -EBADF;
    files[handle->second.path].append(static_cast<const char*>(buffer), size);
    return static_cast<std::ptrdiff_t>(size);
  }

  int Close(FileHandle file) override { return open_.erase(file) == 1 ? 0 : -EBADF; }
  int Fsync(FileHandle file) override { return open_.count(file) ? 0 : -EBADF; }
  int Keep(FileHandle file) override { return open_.count(file) ? 0 : -EBADF; }

  int Fstat(FileHandle file, FileInfo& info) override {
    const auto handle = open_.find(file);
    if (handle == open_.end()) return -EBADF;
    info = FileInfo{FileKind::kRegular, 0644, files[handle->second.path].size()};
    return 0;
  }

  int Stat(const std::string& path, FileInfo& info) override {
    if (path == ".") {
      info = FileInfo{FileKind::kFolder, 0755};
      return 0;
    }
    const auto file = files.find(path);
    if (file == files.end()) return -ENOENT;
    info = FileInfo{FileKind::kRegular, 0644, file->second.size()};
    return 0;
  }

  int Lstat(const std::string& path, FileInfo& info) override { return Stat(path, info); }
  int ReadLink(const std::string&, std::string&) override { return -EINVAL; }
  int SetPermissions(FileHandle file, std::uint32_t) override {
    return open_.count(file) ? 0 : -EBADF;
  }

  int Rename(const std::string& from, const std::string& to) override {
    auto file = files.find(from);
    if (file == files.end()) return -ENOENT;
    std::string content = std::move(file->second);
    files.erase(file);
    files[to] = std::move(content);
    return 0;
  }

  int Link(FileHandle, const std::string&) override { return -kNotSupported; }
  int SyncFolder(const std::string&) override { return 0; }

  int Unlink(const std::string& path) override { return files.erase(path) == 1 ? 0 : -ENOENT; }

  std::size_t OpenCount() const { return open_.size(); }

 private:
  struct Handle {
    std::string path;
    std::size_t position;
  };
  std::map<FileHandle, Handle> open_;
  FileHandle next_handle_ = 3;
};

/// The lines of a text as the input text file reads them: CR LF, a lone CR
/// and a lone LF end a line; the first Ctrl-Z ends the text; a final line end
/// adds no empty line.
inline std::vector<std::string> InputLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t end = text.find('\x1a');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t stop = text.find_first_of("\r\n", i);
    if (stop == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, stop - i));
    i = stop + 1;
    if (text[stop] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace velmaro::testing_support
