#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The memo's text as lines, held compactly: lines are packed into chunks of
/// bounded size, each one character buffer (one byte a character while every
/// character fits Latin-1, else UTF-16) with the end offset of every line.
/// An edit rebuilds only the chunks it touches. There is always at least one
/// line; an empty text is one empty line.
class LineStore {
 public:
  LineStore();

  std::ptrdiff_t Count() const { return count_; }
  std::u16string Line(std::ptrdiff_t index) const;
  /// Puts `latin1_line` after the last line.
  void Append(std::string_view latin1_line);
  /// Replaces `count` lines (at least one) from `first` on by `lines` (at
  /// least one).
  void Replace(std::ptrdiff_t first, std::ptrdiff_t count,
               const std::vector<std::u16string>& lines);
  /// One empty line.
  void Clear();
  /// Where line `index` starts in the text of all lines joined by line
  /// breaks.
  std::ptrdiff_t Start(std::ptrdiff_t index) const;
  /// The line holding the character at `offset` of that text, a line break
  /// counting with the line it ends; the last line for an offset beyond.
  std::ptrdiff_t LineAt(std::ptrdiff_t offset) const;

 private:
  struct Chunk {
    std::string latin1;   // the characters, while every one fits Latin-1
    std::u16string wide;  // the characters otherwise
    bool is_wide = false;
    std::vector<std::uint32_t> ends;  // where each line ends in the buffer

    std::ptrdiff_t Lines() const { return static_cast<std::ptrdiff_t>(ends.size()); }
    std::ptrdiff_t Size() const {
      return static_cast<std::ptrdiff_t>(is_wide ? wide.size() : latin1.size());
    }
    std::u16string Line(std::ptrdiff_t index) const;
    void Add(std::u16string_view line);
    /// Gives back the room kept for growth, once no line is to be added.
    void Seal();
  };

  /// The chunk holding line `index`.
  std::size_t ChunkOf(std::ptrdiff_t index) const;
  /// Chunks of `lines`, each sealed.
  static std::vector<Chunk> Pack(const std::vector<std::u16string>& lines);
  void CountFrom(std::size_t chunk);

  std::vector<Chunk> chunks_;
  std::vector<std::ptrdiff_t> firsts_;  // the index of each chunk's first line
  std::ptrdiff_t count_ = 0;
};
