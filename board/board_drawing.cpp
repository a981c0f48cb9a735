#include "board/board_drawing.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "board/records.h"
#include "files/byte_scan.h"
#include "files/in_out_error.h"
#include "files/text_file.h"

namespace velmaro {

void Box::Include(const Point& p) noexcept {
  if (IsEmpty()) {
    *this = Box{p.x, p.y, p.x, p.y};
    return;
  }
  left = std::min(left, p.x);
  bottom = std::min(bottom, p.y);
  right = std::max(right, p.x);
  top = std::max(top, p.y);
}

void Box::Include(const Box& other) noexcept {
  if (other.IsEmpty()) return;
  Include(Point{other.left, other.bottom});
  Include(Point{other.right, other.top});
}

/// What the next line of the board is to the walk.
enum class BoardReader::Next : std::uint8_t {
  kOrdinary = 0,
  kPad,
  kArc,
  kVia,
  kTextRecord,
  kTextLine,
  kTrack,
  kFill,
  kDesignator,
  kPattern,
  kComment,
  kDesignatorPosition,
  kCommentPosition,
  kComponentPosition,
};

namespace {

/// Fields `first` to `first + N - 1` of a line split at single spaces, read as
/// whole decimal numbers; false when the line has fewer tokens or one of
/// them is not such a number (an empty token included).
template <std::size_t N>
bool ReadFields(std::string_view line, std::size_t first, std::array<std::int64_t, N>& fields) {
  std::size_t index = 0;
  std::size_t start = 0;
  while (index < first + N) {
    if (start > line.size()) return false;
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    if (index >= first) {
      const char* begin = line.data() + start;
      const char* end = line.data() + space;
      auto [stop, error] = std::from_chars(begin, end, fields[index - first]);
      if (error != std::errc() || stop != end) return false;
    }
    ++index;
    start = space + 1;
  }
  return true;
}

Mils Coordinate(std::int64_t value) {
  return static_cast<Mils>(value);
}

/// A width or a size: one below zero draws as nothing.
Mils Length(std::int64_t value) {
  return static_cast<Mils>(std::max<std::int64_t>(value, 0));
}

Layer LayerOf(std::int64_t number) {
  if (number < 1 || number > 13) return Layer::kOther;
  return static_cast<Layer>(number);
}

PadShape PadShapeOf(std::int64_t number) {
  if (number < 1 || number > 6) return PadShape::kRound;
  return static_cast<PadShape>(number);
}

Box Around(const Point& centre, Mils half_width, Mils half_height) {
  return Box{centre.x - half_width, centre.y - half_height, centre.x + half_width,
             centre.y + half_height};
}

/// Reads "x y height rotation width layer" from token `first` on into
/// `text`, all but its characters; the width of the strokes is the font's.
bool ReadText(std::string_view line, std::size_t first, Text& text) {
  std::array<std::int64_t, 4> f;
  std::array<std::int64_t, 1> layer;
  if (!ReadFields(line, first, f) || !ReadFields(line, first + 5, layer)) return false;
  // Rotation: two bits of quarter turns and the mirror bit; below zero none.
  const std::int64_t rotation = std::max<std::int64_t>(f[3], 0);
  text.position = Point{Coordinate(f[0]), Coordinate(f[1])};
  text.height = Length(f[2]);
  text.direction = static_cast<std::uint8_t>(rotation & 3);
  text.mirrored = (rotation & 16) != 0;
  text.layer = LayerOf(layer[0]);
  return true;
}

/// The box that a text's characters take, at kCharacterAdvance.
Box TextBox(const Text& text) {
  const Mils length = kCharacterAdvance * text.height * static_cast<Mils>(text.text.size());
  Box box;
  for (Point corner :
       {Point{0, 0}, Point{length, 0}, Point{0, text.height}, Point{length, text.height}}) {
    if (text.mirrored) corner.x = -corner.x;
    for (int turn = 0; turn < text.direction; ++turn) corner = Point{-corner.y, corner.x};
    box.Include(Point{text.position.x + corner.x, text.position.y + corner.y});
  }
  return box;
}

/// The runs of adjacent quadrants in an arc's mask, each from its first
/// quadrant counter-clockwise. Bit q of the mask is quadrant q; a mask of
/// none, of all four or of bits beyond them is a full circle.
template <typename AddRun>
void ForEachQuadrantRun(std::int64_t mask, AddRun add_run) {
  if (mask <= 0 || mask >= 15) {
    add_run(0, 4);
    return;
  }
  const auto set = [mask](int quadrant) { return (mask >> (quadrant & 3)) & 1; };
  for (int first = 0; first < 4; ++first) {
    if (!set(first) || set(first + 3)) continue;  // not where a run begins
    int length = 1;
    while (set(first + length)) ++length;
    add_run(first, length);
  }
}

}  // namespace

/// What the next line is after a record's keyword.
BoardReader::Next BoardReader::FirstLineOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::kPad:
      return Next::kPad;
    case RecordKind::kArc:
      return Next::kArc;
    case RecordKind::kVia:
      return Next::kVia;
    case RecordKind::kString:
      return Next::kTextRecord;
    case RecordKind::kTrack:
      return Next::kTrack;
    case RecordKind::kFill:
      return Next::kFill;
    case RecordKind::kComponent:
      return Next::kDesignator;
    case RecordKind::kNone:
      break;
  }
  return Next::kOrdinary;
}

void BoardReader::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  if (ended_ || p == end) return;
  if (after_cr_ && *p == '\n') ++p;
  after_cr_ = false;
  while (p != end) {
    const char* stop = FindLineStop(p, end);
    if (stop == end) {
      partial_.append(p, stop);
      return;
    }
    std::string_view line(p, static_cast<std::size_t>(stop - p));
    if (!partial_.empty()) {
      partial_.append(line);
      line = partial_;
    }
    if (*stop == kCtrlZ) {
      // Nothing left before the Ctrl-Z is no line.
      if (!line.empty()) Line(line);
      partial_.clear();
      ended_ = true;
      return;
    }
    Line(line);
    partial_.clear();
    p = stop + 1;
    if (*stop == '\r') {
      if (p == end) {
        after_cr_ = true;
      } else if (*p == '\n') {
        ++p;
      }
    }
  }
}

BoardDrawing BoardReader::Finish() {
  // A last line without a line end is a line all the same.
  if (!ended_ && !partial_.empty()) Line(partial_);
  partial_.clear();
  // A text record cut short before its text line is drawn without text.
  if (text_waits_) AddText(std::move(pending_text_));
  text_waits_ = false;
  return std::move(drawing_);
}

void BoardReader::Line(std::string_view line) {
  const Next next = next_;
  next_ = Next::kOrdinary;
  switch (next) {
    case Next::kOrdinary:
      OrdinaryLine(line);
      return;
    case Next::kPad: {
      // x y xsize ysize shape drill planes layer
      std::array<std::int64_t, 6> f;
      std::array<std::int64_t, 1> layer;
      if (!ReadFields(line, 0, f) || !ReadFields(line, 7, layer)) return;
      const Pad pad{{Coordinate(f[0]), Coordinate(f[1])},
                    Length(f[2]),
                    Length(f[3]),
                    PadShapeOf(f[4]),
                    Length(f[5]),
                    LayerOf(layer[0])};
      AddShape(Around(pad.centre, pad.x_size / 2, pad.y_size / 2), {pad.centre});
      drawing_.pads.push_back(pad);
      return;
    }
    case Next::kArc: {
      // cx cy radius mask width layer
      std::array<std::int64_t, 6> f;
      if (!ReadFields(line, 0, f)) return;
      const Point centre{Coordinate(f[0]), Coordinate(f[1])};
      const Mils radius = Length(f[2]);
      const Mils width = Length(f[4]);
      AddShape(Around(centre, radius + width / 2, radius + width / 2), {centre});
      ForEachQuadrantRun(f[3], [&](int first, int length) {
        drawing_.arcs.push_back(Arc{centre, radius, static_cast<std::uint8_t>(first),
                                    static_cast<std::uint8_t>(length), width, LayerOf(f[5])});
      });
      return;
    }
    case Next::kVia: {
      // x y diameter drill
      std::array<std::int64_t, 4> f;
      if (!ReadFields(line, 0, f)) return;
      const Via via{{Coordinate(f[0]), Coordinate(f[1])}, Length(f[2]), Length(f[3])};
      AddShape(Around(via.centre, via.diameter / 2, via.diameter / 2), {via.centre});
      drawing_.vias.push_back(via);
      return;
    }
    case Next::kTextRecord: {
      // x y height rotation width layer, then the text line
      if (!ReadText(line, 0, pending_text_)) return;
      text_waits_ = true;
      next_ = Next::kTextLine;
      return;
    }
    case Next::kTextLine:
      TextLine(line);
      return;
    case Next::kTrack: {
      // x1 y1 x2 y2 width layer
      std::array<std::int64_t, 6> f;
      if (!ReadFields(line, 0, f)) return;
      const Track track{{Coordinate(f[0]), Coordinate(f[1])},
                        {Coordinate(f[2]), Coordinate(f[3])},
                        Length(f[4]),
                        LayerOf(f[5])};
      Box extent;
      extent.Include(track.from);
      extent.Include(track.to);
      const Mils half = track.width / 2;
      AddShape(
          Box{extent.left - half, extent.bottom - half, extent.right + half, extent.top + half},
          {track.from, track.to});
      drawing_.tracks.push_back(track);
      return;
    }
    case Next::kFill: {
      // x1 y1 x2 y2 layer. The rotate run turns fills only with the whole
      // board: for its walk this line may be an ordinary one.
      std::array<std::int64_t, 5> f;
      if (ReadFields(line, 0, f)) {
        const Point first{Coordinate(f[0]), Coordinate(f[1])};
        const Point second{Coordinate(f[2]), Coordinate(f[3])};
        Fill fill;
        fill.box.Include(first);
        fill.box.Include(second);
        fill.layer = LayerOf(f[4]);
        AddShape(fill.box, {first, second});
        drawing_.fills.push_back(fill);
      }
      OrdinaryLine(line);
      return;
    }
    case Next::kDesignator:
      designator_.assign(line);
      next_ = Next::kPattern;
      return;
    case Next::kPattern:
      next_ = Next::kComment;
      return;
    case Next::kComment:
      comment_.assign(line);
      next_ = Next::kDesignatorPosition;
      return;
    case Next::kDesignatorPosition:
      ComponentTextLine(line, designator_);
      next_ = Next::kCommentPosition;
      return;
    case Next::kCommentPosition:
      ComponentTextLine(line, comment_);
      next_ = Next::kComponentPosition;
      return;
    case Next::kComponentPosition:
      // The component's own position: no shape of its own.
      return;
  }
}

void BoardReader::OrdinaryLine(std::string_view line) {
  if (line.starts_with("PCB FILE")) drawing_.has_header = true;
  // The keyword alone on its line, less one final space, as the rotate run
  // reads it; fills too, which the picture draws in either mode.
  std::string_view keyword = line;
  if (keyword.ends_with(' ')) keyword.remove_suffix(1);
  if (const RecordType* type = RecordTypeOf(keyword, TurnMode::kWholeBoard)) {
    drawing_.has_records = true;
    next_ = FirstLineOf(type->kind);
    return;
  }
  if (!MayStartWithKeyword(line)) return;
  const LineStartReading start = ReadLineStart(line, true, TurnMode::kWholeBoard);
  if (start.verdict != LineStart::kOneLineRecord) return;
  // A record on one line: its data follows the keyword and its space.
  drawing_.has_records = true;
  next_ = FirstLineOf(start.record->kind);
  Line(line.substr(kOneLineRecordPrefix));
}

void BoardReader::TextLine(std::string_view line) {
  pending_text_.text.assign(line);
  text_waits_ = false;
  AddText(std::move(pending_text_));
  // For the rotate run's walk the text line is an ordinary line.
  OrdinaryLine(line);
}

void BoardReader::ComponentTextLine(std::string_view line, const std::string& text) {
  // " x y height rotation width layer": the leading space makes token 0
  // empty. pcb-rnd writes the line without it, and x is token 0.
  Text shape;
  if (!ReadText(line, line.starts_with(' ') ? 1 : 0, shape)) return;
  shape.text = text;
  AddText(std::move(shape));
}

void BoardReader::AddText(Text text) {
  AddShape(TextBox(text), {text.position});
  drawing_.texts.push_back(std::move(text));
}

void BoardReader::AddShape(const Box& extent, std::initializer_list<Point> points) {
  drawing_.bounds.Include(extent);
  for (const Point& point : points) {
    if (!kBoardArea.Contains(point)) {
      drawing_.outside_area.push_back(OutsideShape{point, extent});
      return;
    }
  }
}

BoardDrawing ReadBoardDrawing(FileSystem& fs, const std::string& path) {
  InputTextFile in(fs, path, kBoardToTurnRole);
  BoardReader reader;
  // The text file has taken the lines apart already; each goes on with a
  // line end of its own.
  while (!in.AtEnd()) {
    reader.Feed(in.ReadLine());
    reader.Feed("\n");
  }
  in.Close();
  return reader.Finish();
}

}  // namespace velmaro
