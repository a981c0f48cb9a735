/*
 * Keeps a text as lines packed into chunks and finds a line in two steps: the chunk by the index
 * of its first line, then the line by the end offsets inside it. Adding at the end touches the
 * last chunk alone, while replacing lines packs the edge chunks again and renumbers what follows.
 * The chunk list, the list of first lines and the count must change together. Line breaks are not
 * stored, so offsets into the joined text add one for each line passed.
 */
#include "line_store.h"

#include <algorithm>

namespace {

// Small enough that rebuilding a chunk for an edit costs little, large
// enough that the chunks' own bookkeeping is a few bytes a line.
constexpr qsizetype kChunkLines = 1024;
// A line longer than this is not split: it gets a chunk of its own, which then counts as full.
constexpr qsizetype kChunkCharacters = 64 * 1024;

bool FitsLatin1(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

QString LineStore::Chunk::Line(qsizetype index) const {
  const qsizetype start = index == 0 ? 0 : ends[index - 1];
  const qsizetype length = ends[index] - start;
  if (is_wide) return wide.mid(start, length);
  return QString::fromLatin1(latin1.constData() + start, length);
}

void LineStore::Chunk::Add(QStringView line) {
  if (!is_wide && !FitsLatin1(line)) {
    // Each Latin-1 byte becomes one UTF-16 unit, so the offsets already in ends stay right.
    wide = QString::fromLatin1(latin1);
    latin1 = QByteArray();
    is_wide = true;
  }
  if (is_wide) {
    wide.append(line);
  } else {
    latin1.append(line.toLatin1());
  }
  ends.push_back(static_cast<quint32>(Size()));
}

void LineStore::Chunk::Seal() {
  latin1.squeeze();
  wide.squeeze();
  ends.shrink_to_fit();
}

LineStore::LineStore() {
  Clear();
}

QString LineStore::Line(qsizetype index) const {
  const std::size_t chunk = ChunkOf(index);
  return chunks_[chunk].Line(index - firsts_[chunk]);
}

void LineStore::Append(QLatin1String line) {
  Chunk* last = &chunks_.back();
  // Unlike Pack, this needs no test for a chunk without lines: the last chunk already holds one.
  if (last->Lines() >= kChunkLines || last->Size() + line.size() > kChunkCharacters) {
    last->Seal();
    chunks_.emplace_back();
    firsts_.push_back(count_);
    last = &chunks_.back();
  }
  if (last->is_wide) {
    last->wide.append(line);
  } else {
    last->latin1.append(line.data(), line.size());
  }
  last->ends.push_back(static_cast<quint32>(last->Size()));
  ++count_;
}

void LineStore::Replace(qsizetype first, qsizetype count, const QStringList& lines) {
  const std::size_t first_chunk = ChunkOf(first);
  const std::size_t last_chunk = ChunkOf(first + count - 1);
  // The untouched lines of the first and last chunk are packed again with
  // the new ones.
  QStringList packed;
  for (qsizetype i = firsts_[first_chunk]; i < first; ++i) {
    packed.append(chunks_[first_chunk].Line(i - firsts_[first_chunk]));
  }
  packed.append(lines);
  const Chunk& last = chunks_[last_chunk];
  for (qsizetype i = first + count - firsts_[last_chunk]; i < last.Lines(); ++i) {
    packed.append(last.Line(i));
  }
  // Packing afresh also lets a chunk go back to one byte a character once its last wide character
  // has been replaced.
  std::vector<Chunk> rebuilt = Pack(packed);
  const auto at = chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk);
  chunks_.erase(at, chunks_.begin() + static_cast<std::ptrdiff_t>(last_chunk) + 1);
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk),
                 std::make_move_iterator(rebuilt.begin()), std::make_move_iterator(rebuilt.end()));
  // Until this runs, firsts_ and count_ still describe the old chunks, so no line may be looked up
  // in between.
  CountFrom(first_chunk);
}

void LineStore::Clear() {
  chunks_.assign(1, Chunk());
  chunks_.front().Add(QStringView());
  firsts_.assign(1, 0);
  count_ = 1;
}

qsizetype LineStore::Start(qsizetype index) const {
  const std::size_t chunk = ChunkOf(index);
  qsizetype start = 0;
  for (std::size_t i = 0; i < chunk; ++i) start += chunks_[i].Size() + chunks_[i].Lines();
  const qsizetype local = index - firsts_[chunk];
  return start + (local == 0 ? 0 : chunks_[chunk].ends[local - 1]) + local;
}

qsizetype LineStore::LineAt(qsizetype offset) const {
  qsizetype start = 0;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    const Chunk& chunk = chunks_[i];
    const qsizetype local = offset - start;
    if (local < chunk.Size() + chunk.Lines()) {
      // Line n of the chunk ends, its break included, at ends[n] + n.
      qsizetype low = 0;
      qsizetype high = chunk.Lines() - 1;
      while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (static_cast<qsizetype>(chunk.ends[middle]) + middle < local) {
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

std::size_t LineStore::ChunkOf(qsizetype index) const {
  // With firsts_ 0, 1024, 2048, index 1024 finds the entry 2048 and steps back to chunk 1.
  const auto after = std::upper_bound(firsts_.begin(), firsts_.end(), index);
  return static_cast<std::size_t>(after - firsts_.begin()) - 1;
}

std::vector<LineStore::Chunk> LineStore::Pack(const QStringList& lines) {
  std::vector<Chunk> chunks(1);
  for (const QString& line : lines) {
    Chunk& last = chunks.back();
    if (last.Lines() > 0 &&
        (last.Lines() >= kChunkLines || last.Size() + line.size() > kChunkCharacters)) {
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
  // Relies on the entries before chunk being right, and renumbers from there to the end.
  qsizetype first = chunk == 0 ? 0 : firsts_[chunk - 1] + chunks_[chunk - 1].Lines();
  for (std::size_t i = chunk; i < chunks_.size(); ++i) {
    firsts_[i] = first;
    first += chunks_[i].Lines();
  }
  count_ = first;
}
