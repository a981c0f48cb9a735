#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <vector>

/// The memo's text as lines, held compactly: lines are packed into chunks of
/// bounded size, each one character buffer (one byte a character while every
/// character fits Latin-1, else UTF-16) with the end offset of every line.
/// An edit rebuilds only the chunks it touches. There is always at least one
/// line; an empty text is one empty line.
class LineStore {
 public:
  LineStore();

  qsizetype Count() const { return count_; }
  QString Line(qsizetype index) const;
  /// Puts `line` after the last line.
  void Append(QLatin1String line);
  /// Replaces `count` lines (at least one) from `first` on by `lines` (at
  /// least one).
  void Replace(qsizetype first, qsizetype count, const QStringList& lines);
  /// One empty line.
  void Clear();
  /// Where line `index` starts in the text of all lines joined by line
  /// breaks.
  qsizetype Start(qsizetype index) const;
  /// The line holding the character at `offset` of that text, a line break
  /// counting with the line it ends; the last line for an offset beyond.
  qsizetype LineAt(qsizetype offset) const;

 private:
  struct Chunk {
    QByteArray latin1;  // the characters, while every one fits Latin-1
    QString wide;       // the characters otherwise
    bool is_wide = false;
    std::vector<quint32> ends;  // where each line ends in the buffer

    qsizetype Lines() const { return static_cast<qsizetype>(ends.size()); }
    qsizetype Size() const { return is_wide ? wide.size() : latin1.size(); }
    QString Line(qsizetype index) const;
    void Add(QStringView line);
    /// Gives back the room kept for growth, once no line is to be added.
    void Seal();
  };

  /// The chunk holding line `index`.
  std::size_t ChunkOf(qsizetype index) const;
  /// Chunks of `lines`, each sealed.
  static std::vector<Chunk> Pack(const QStringList& lines);
  void CountFrom(std::size_t chunk);

  std::vector<Chunk> chunks_;
  std::vector<qsizetype> firsts_;  // the index of each chunk's first line
  qsizetype count_ = 0;
};
