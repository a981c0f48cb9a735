#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "board/records.h"
#include "files/file_system.h"

namespace velmaro {

/// A length or a coordinate in mils, the file's unit. Single precision halves
/// the memory that the shapes of a large board take, and it holds every whole
/// number up to 2^24 exactly, far beyond the 32000 mil area of a board.
using Mils = float;

/// Y points up, as on the board.
struct Point {
  Mils x = 0;
  Mils y = 0;
  bool operator==(const Point&) const = default;
};

/// An axis-parallel rectangle. The default one is empty: it holds no point,
/// and including a point makes it that point.
struct Box {
  Mils left = 1;
  Mils bottom = 1;
  Mils right = 0;
  Mils top = 0;

  bool operator==(const Box&) const = default;
  bool IsEmpty() const noexcept { return left > right || bottom > top; }
  bool Contains(const Point& p) const noexcept {
    return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
  }
  void Include(const Point& p) noexcept;
  void Include(const Box& other) noexcept;
};

/// The box that coordinates of a board are meant to lie in, 0 to 32000 mils
/// both ways.
inline constexpr Box kBoardArea{0, 0, 32000, 32000};

/// The layers by their numbers in the file; kOther stands for any number
/// outside 1 to 13.
enum class Layer : std::uint8_t {
  kOther = 0,
  kTopCopper = 1,
  kMid1,
  kMid2,
  kMid3,
  kMid4,
  kBottomCopper,
  kTopOverlay,
  kBottomOverlay,
  kGroundPlane,
  kPowerPlane,
  kBoardOutline,
  kKeepOut,
  kMultiLayer,
};

/// A straight track with round ends.
struct Track {
  Point from;
  Point to;
  Mils width = 0;
  Layer layer = Layer::kOther;
  bool operator==(const Track&) const = default;
};

/// A run of whole quarter circles, counter-clockwise: `quadrants` of them
/// (1 to 4) from `first_quadrant` (0 upper right, 1 upper left, 2 lower left,
/// 3 lower right). An arc record gives one run per run of adjacent quadrants
/// in its mask.
struct Arc {
  Point centre;
  Mils radius = 0;
  std::uint8_t first_quadrant = 0;
  std::uint8_t quadrants = 4;
  Mils width = 0;
  Layer layer = Layer::kOther;
  bool operator==(const Arc&) const = default;
};

/// The pad shapes by their numbers in the file. Any other number draws round.
enum class PadShape : std::uint8_t {
  kRound = 1,  // an oval when the sizes differ
  kRectangle = 2,
  kOctagon = 3,
  kRoundedRectangle = 4,
  kCrossHairTarget = 5,
  kMoireTarget = 6,
};

struct Pad {
  Point centre;
  Mils x_size = 0;
  Mils y_size = 0;
  PadShape shape = PadShape::kRound;
  Mils drill = 0;  // 0: no hole
  Layer layer = Layer::kOther;
  bool operator==(const Pad&) const = default;
};

struct Via {
  Point centre;
  Mils diameter = 0;
  Mils drill = 0;
  Layer layer = Layer::kMultiLayer;  // a via goes through every layer
  bool operator==(const Via&) const = default;
};

/// A filled rectangle.
struct Fill {
  Box box;
  Layer layer = Layer::kOther;
  bool operator==(const Fill&) const = default;
};

/// Each character of a text takes this part of the text's height along its
/// line, as in the stroke fonts of PCB programs.
inline constexpr Mils kCharacterAdvance = 0.8f;

/// A line of text. Upright (direction 0), `position` is the lower left corner
/// of its capitals and it reads left to right; direction d turns it by d
/// quarter turns counter-clockwise about `position`. A mirrored text is
/// flipped along its line before the turn, so it reads backwards from
/// `position`, as seen through the board.
struct Text {
  Point position;
  Mils height = 0;
  std::uint8_t direction = 0;
  bool mirrored = false;
  Layer layer = Layer::kOther;
  std::string text;  // the bytes of the file's line
  bool operator==(const Text&) const = default;
};

/// A shape with a point outside kBoardArea.
struct OutsideShape {
  Point point;  // the shape's first point outside
  Box box;      // the shape as drawn
  bool operator==(const OutsideShape&) const = default;
};

/// Everything drawable of a board, in file order within each kind.
struct BoardDrawing {
  std::vector<Track> tracks;
  std::vector<Arc> arcs;
  std::vector<Pad> pads;
  std::vector<Via> vias;
  std::vector<Fill> fills;
  std::vector<Text> texts;
  /// Encloses every shape as drawn (texts as kCharacterAdvance gives them);
  /// empty when there is no shape.
  Box bounds;
  /// Each shape with a point outside kBoardArea. A shape's points are the
  /// coordinates of its record: the ends of a track, the centre of an arc, a
  /// pad or a via, the corners of a fill, the position of a text.
  std::vector<OutsideShape> outside_area;
  /// A line that begins with "PCB FILE" was seen.
  bool has_header = false;
  /// A record keyword line was seen.
  bool has_records = false;

  bool operator==(const BoardDrawing&) const = default;
};

/// Reads a board's records into shapes, from its bytes in chunks of any size,
/// with the walk of the rotate run: a line that is exactly one record keyword
/// (one final space allowed), or a record on one line, starts a record, and
/// the lines that the rotate run takes as the record's own are taken so here
/// too. It reads fills (FF, CF) always, though the rotate run turns them only
/// with the whole board.
/// Never fails: a record field that the shape needs and that is not a whole
/// decimal number, or a line too short to hold it, leaves that shape out.
class BoardReader {
 public:
  /// Takes the next bytes of the board. A line may end in one chunk and its
  /// line end follow in the next.
  void Feed(std::string_view bytes);
  /// The drawing of everything fed; the reader is spent.
  BoardDrawing Finish();

 private:
  enum class Next : std::uint8_t;

  static Next FirstLineOf(RecordKind kind);
  void Line(std::string_view line);
  void OrdinaryLine(std::string_view line);
  void TextLine(std::string_view line);
  void ComponentTextLine(std::string_view line, const std::string& text);
  void AddText(Text text);
  void AddShape(const Box& extent, std::initializer_list<Point> points);

  BoardDrawing drawing_;
  Next next_{};
  std::string partial_;      // a line whose end has not come yet
  bool after_cr_ = false;    // a line ended at CR: an LF next belongs to it
  bool ended_ = false;       // a Ctrl-Z has ended the input
  bool text_waits_ = false;  // pending_text_ waits for its text line
  Text pending_text_;
  std::string designator_;  // the component's texts, until their positions come
  std::string comment_;
};

/// The drawing of the board in the file `path`, read through the text-file
/// layer; raises EInOutError when the file cannot be read.
BoardDrawing ReadBoardDrawing(FileSystem& fs, const std::string& path);

}  // namespace velmaro
