#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace velmaro {

/// A text file open for reading. A line ends at its first CR or LF; stepping
/// past the line end takes CR LF, a lone CR or a lone LF. The first Ctrl-Z
/// ends the input and is never consumed. Every failure raises EInOutError,
/// naming the file, its role when given, and the cause where its message
/// hides it.
class InputTextFile {
 public:
  /// Opens an existing file for reading; others may read it meanwhile, but a
  /// writer that wants it fails with the sharing violation (and vice versa).
  /// `role` is the file's in the work ("the board to turn", see
  /// in_out_error.h): every failure of the file names it, on whichever
  /// thread it is raised.
  InputTextFile(FileSystem& fs, const std::string& path, std::string_view role = {});
  ~InputTextFile();
  InputTextFile(const InputTextFile&) = delete;
  InputTextFile& operator=(const InputTextFile&) = delete;

  /// True when the next character is Ctrl-Z or no character is left.
  bool AtEnd();
  /// The next line's text, after which it steps past the line end; valid
  /// until the next read. At the end of input it gives an empty line.
  std::string_view ReadLine();

  /// A part of a line, as ReadLinePiece gives it.
  struct LinePiece {
    std::string_view text;
    bool last;  // the line ends after it, and the file has stepped past its line end
  };
  /// The next part of the line being read, or of the next line: the text up
  /// to the line end or to the end of the buffer, whichever comes first, so
  /// that a line of any length takes no more memory than the buffer. A line
  /// counts at its first piece. At the end of input it gives an empty last
  /// piece. Valid until the next read.
  LinePiece ReadLinePiece();
  /// Whether the next AtEnd() or ReadLinePiece() may read the file: the
  /// buffer is used up, or holds only a CR whose LF may be in the next block.
  bool WillRead() const noexcept {
    return position_ == held_ || (position_ + 1 == held_ && buffer_[position_] == '\r');
  }
  /// The bytes in the buffer after the last one read (none when the buffer
  /// is used up: AtEnd() refills it), for a caller that takes whole lines
  /// from them itself.
  std::string_view Buffered() const noexcept {
    return {buffer_.get() + position_, held_ - position_};
  }
  /// Steps past `bytes` of Buffered(), which hold `lines` whole lines with
  /// their line ends.
  void Skip(std::size_t bytes, std::uint64_t lines) noexcept {
    position_ += bytes;
    line_number_ += lines;
  }
  /// The number of lines read so far: after a ReadLine, that line's number.
  std::uint64_t LineNumber() const noexcept { return line_number_; }
  /// The bytes read from the file so far, a block at a time.
  std::uint64_t BytesRead() const noexcept { return bytes_read_; }
  void Close();

 private:
  void Open(const std::string& path);
  bool Fill();  // false at the physical end of the file

  FileSystem& fs_;
  std::string name_;  // as given: failures name it
  std::string role_;  // failures name it too
  FileHandle fd_ = kNoFile;
  std::unique_ptr<char[]> buffer_;
  std::size_t block_;  // what the next read asks for
  std::size_t position_ = 0;
  std::size_t held_ = 0;
  std::string line_;        // a line that does not lie whole in the buffer
  bool exhausted_ = false;  // the physical end, once reached, stays
  bool in_line_ = false;    // ReadLinePiece has given part of a line but not its end
  std::uint64_t line_number_ = 0;
  std::uint64_t bytes_read_ = 0;
};

/// A text file open for writing. A regular file (also one reached through a
/// symbolic link) is written into a file without a name in its folder where
/// the system has such files, else under a temporary name; it takes its name
/// only in Close(), when everything was written and made durable, and the
/// folder is synced after the rename. Destroyed unclosed, it removes the
/// temporary file and leaves any earlier file of that name as it was. Any other kind of file (a
/// character device, a pipe) is written directly, each write operation passed on at once.
/// Failures are told as InputTextFile's are.
class OutputTextFile {
 public:
  /// Fails with the sharing violation when the file is open for reading.
  /// `role` is the file's in the work ("the output"), as for InputTextFile.
  OutputTextFile(FileSystem& fs, const std::string& path, std::string_view role = {});
  ~OutputTextFile();
  OutputTextFile(const OutputTextFile&) = delete;
  OutputTextFile& operator=(const OutputTextFile&) = delete;

  void Write(std::string_view text);
  void Write(char c);
  /// Writes CR LF.
  void WriteLineEnd();
  /// Writes what is left, makes it durable and, for a regular file, puts the
  /// file in place under its name and syncs its folder. A failure of that
  /// last step raises EFolderNotSynced: the file is in place already.
  void Close();

 private:
  void Open(const std::string& path);
  /// Creates the new file in the folder; gives the negated system error.
  int OpenNewFile();
  /// Gives the unnamed file a temporary name, which the rename replaces.
  void Name();
  void Complete();  // the step that ends every write operation
  void Flush();
  void FlushBuffer();
  void CloseFile();
  void Discard() noexcept;

  FileSystem& fs_;
  std::string name_;       // as given: failures name it
  std::string role_;       // failures name it too
  std::string target_;     // the name the finished file takes
  std::string folder_;     // the target's
  std::string temporary_;  // empty when writing directly or while unnamed
  FileHandle fd_ = kNoFile;
  FileHandle target_fd_ = kNoFile;  // holds the replaced file until just before the rename
  bool direct_ = false;
  bool unnamed_ = false;  // made by OpenUnnamed: a name is given just before the rename
  std::unique_ptr<char[]> buffer_;
  std::size_t block_;  // held, the buffer is written out
  std::size_t held_ = 0;
};

}  // namespace velmaro
