/*
 * Keeps text as a list of lines in a vector of chunks and turns line numbers and offsets into
 * places in those chunks. Three members move together: chunks_ holds the characters, firsts_ the
 * number of the first line in each chunk, and count_ the total. Append fills the last chunk and
 * updates the other two itself, while Replace repacks the chunks it touches through Pack and has
 * CountFrom renumber what follows.
 */
#include "widgets/line_store.h"

#include <algorithm>
#include <iterator>

namespace {

// Small enough that rebuilding a chunk for an edit costs little, large
// enough that the chunks' own bookkeeping is a few bytes a line.
constexpr std::ptrdiff_t kChunkLines = 1024;
constexpr std::ptrdiff_t kChunkCharacters = 64 * 1024;

bool FitsLatin1(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

std::u16string Widened(std::string_view latin1) {
  std::u16string wide(latin1.size(), u'\0');
  // The step over unsigned char matters where char is signed: byte 0xE9 would otherwise widen to
  // 0xFFE9 instead of 0x00E9.
  std::transform(latin1.begin(), latin1.end(), wide.begin(),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  return wide;
}

}  // namespace

std::u16string LineStore::Chunk::Line(std::ptrdiff_t index) const {
  const std::size_t start = index == 0 ? 0 : ends[static_cast<std::size_t>(index) - 1];
  const std::size_t length = ends[static_cast<std::size_t>(index)] - start;
  if (is_wide) return wide.substr(start, length);
  return Widened(std::string_view(latin1).substr(start, length));
}

void LineStore::Chunk::Add(std::u16string_view line) {
  if (!is_wide && !FitsLatin1(line)) {
    // Each byte becomes exactly one UTF-16 unit, so the offsets already in ends stay right. The
    // chunk stays wide from here on, even if later lines would fit Latin-1.
    wide = Widened(latin1);
    latin1 = std::string();
    is_wide = true;
  }
  if (is_wide) {
    wide.append(line);
  } else {
    std::transform(line.begin(), line.end(), std::back_inserter(latin1),
                   [](char16_t c) { return static_cast<char>(c); });
  }
  ends.push_back(static_cast<std::uint32_t>(Size()));
}

void LineStore::Chunk::Seal() {
  latin1.shrink_to_fit();
  wide.shrink_to_fit();
  ends.shrink_to_fit();
}

LineStore::LineStore() {
  Clear();
}

std::u16string LineStore::Line(std::ptrdiff_t index) const {
  const std::size_t chunk = ChunkOf(index);
  return chunks_[chunk].Line(index - firsts_[chunk]);
}

void LineStore::Append(std::string_view latin1_line) {
  Chunk* last = &chunks_.back();
  const auto size = static_cast<std::ptrdiff_t>(latin1_line.size());
  // A line longer than the character limit still goes in whole: it opens a chunk, and the next
  // line opens another because the size is already over the limit.
  if (last->Lines() >= kChunkLines || last->Size() + size > kChunkCharacters) {
    last->Seal();
    chunks_.emplace_back();
    firsts_.push_back(count_);
    last = &chunks_.back();
  }
  if (last->is_wide) {
    last->wide.append(Widened(latin1_line));
  } else {
    last->latin1.append(latin1_line);
  }
  last->ends.push_back(static_cast<std::uint32_t>(last->Size()));
  ++count_;
}

void LineStore::Replace(std::ptrdiff_t first, std::ptrdiff_t count,
                        const std::vector<std::u16string>& lines) {
  const std::size_t first_chunk = ChunkOf(first);
  const std::size_t last_chunk = ChunkOf(first + count - 1);
  // The untouched lines of the first and last chunk are packed again with
  // the new ones.
  std::vector<std::u16string> packed;
  for (std::ptrdiff_t i = firsts_[first_chunk]; i < first; ++i) {
    packed.push_back(chunks_[first_chunk].Line(i - firsts_[first_chunk]));
  }
  packed.insert(packed.end(), lines.begin(), lines.end());
  const Chunk& last = chunks_[last_chunk];
  for (std::ptrdiff_t i = first + count - firsts_[last_chunk]; i < last.Lines(); ++i) {
    packed.push_back(last.Line(i));
  }
  std::vector<Chunk> rebuilt = Pack(packed);
  const auto at = chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk);
  chunks_.erase(at, chunks_.begin() + static_cast<std::ptrdiff_t>(last_chunk) + 1);
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk),
                 std::make_move_iterator(rebuilt.begin()), std::make_move_iterator(rebuilt.end()));
  CountFrom(first_chunk);
}

void LineStore::Clear() {
  chunks_.assign(1, Chunk());
  chunks_.front().Add(std::u16string_view());
  firsts_.assign(1, 0);
  count_ = 1;
}

std::ptrdiff_t LineStore::Start(std::ptrdiff_t index) const {
  const std::size_t chunk = ChunkOf(index);
  std::ptrdiff_t start = 0;
  for (std::size_t i = 0; i < chunk; ++i) start += chunks_[i].Size() + chunks_[i].Lines();
  const std::ptrdiff_t local = index - firsts_[chunk];
  return start + (local == 0 ? 0 : chunks_[chunk].ends[static_cast<std::size_t>(local) - 1]) +
         local;
}

std::ptrdiff_t LineStore::LineAt(std::ptrdiff_t offset) const {
  std::ptrdiff_t start = 0;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    const Chunk& chunk = chunks_[i];
    const std::ptrdiff_t local = offset - start;
    if (local < chunk.Size() + chunk.Lines()) {
      // Line n of the chunk ends, its break included, at ends[n] + n.
      std::ptrdiff_t low = 0;
      std::ptrdiff_t high = chunk.Lines() - 1;
      while (low < high) {
        const std::ptrdiff_t middle = (low + high) / 2;
        if (static_cast<std::ptrdiff_t>(chunk.ends[static_cast<std::size_t>(middle)]) + middle <
            local) {
          low = middle + 1;
        } else {
          high = middle;
        }
      }
      return firsts_[i] + low;
    }
    start += chunk.Size() + chunk.Lines();
  }
  return count_ - 1;
}

std::size_t LineStore::ChunkOf(std::ptrdiff_t index) const {
  const auto after = std::upper_bound(firsts_.begin(), firsts_.end(), index);
  return static_cast<std::size_t>(after - firsts_.begin()) - 1;
}

std::vector<LineStore::Chunk> LineStore::Pack(const std::vector<std::u16string>& lines) {
  std::vector<Chunk> chunks(1);
  for (const std::u16string& line : lines) {
    Chunk& last = chunks.back();
    // Without the Lines() check an oversized first line would leave an empty chunk in front of it.
    if (last.Lines() > 0 &&
        (last.Lines() >= kChunkLines ||
         last.Size() + static_cast<std::ptrdiff_t>(line.size()) > kChunkCharacters)) {
      last.Seal();
      chunks.emplace_back();
    }
    chunks.back().Add(line);
  }
  chunks.back().Seal();
  return chunks;
}

void LineStore::CountFrom(std::size_t chunk) {
  firsts_.resize(chunks_.size());
  // Chunks before `chunk` keep their numbers, so counting goes on from the one just before it.
  std::ptrdiff_t first = chunk == 0 ? 0 : firsts_[chunk - 1] + chunks_[chunk - 1].Lines();
  for (std::size_t i = chunk; i < chunks_.size(); ++i) {
    firsts_[i] = first;
    first += chunks_[i].Lines();
  }
  count_ = first;
}
