// The board reader on arbitrary bytes: it ends without crashing, gives the
// same drawing whatever the chunks it is fed in and when read through the
// text-file layer, and every shape keeps the model's promises.
//
// Input layout: one byte that sets the chunk and read block size, then the
// board.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/board_drawing.h"
#include "support/memory_file_system.h"

namespace {

void Check(bool condition) {
  // Aborting, unlike assert, still works in builds with NDEBUG, and the fuzzer reports it as a
  // crash.
  if (!condition) std::abort();
}

// Edges are inclusive, so a box equal to the outer one passes.
bool Within(const velmaro::Box& outer, const velmaro::Box& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

void CheckShapes(const velmaro::BoardDrawing& d) {
  const bool empty = d.tracks.empty() && d.arcs.empty() && d.pads.empty() && d.vias.empty() &&
                     d.fills.empty() && d.texts.empty();
  Check(d.bounds.IsEmpty() == empty);
  // One-way rule: without records there are no shapes, but records that yield no shapes are
  // accepted.
  Check(!d.has_records ? empty : true);
  for (const velmaro::Track& t : d.tracks) {
    Check(t.width >= 0);
    Check(d.bounds.Contains(t.from) && d.bounds.Contains(t.to));
  }
  for (const velmaro::Arc& a : d.arcs) {
    // The two ranges are independent: an arc from quadrant 3 spanning 4 passes, so arcs may wrap
    // round.
    Check(a.first_quadrant < 4 && a.quadrants >= 1 && a.quadrants <= 4);
    Check(a.radius >= 0 && a.width >= 0 && d.bounds.Contains(a.centre));
  }
  for (const velmaro::Pad& p : d.pads) {
    Check(p.x_size >= 0 && p.y_size >= 0 && p.drill >= 0 && d.bounds.Contains(p.centre));
    Check(static_cast<int>(p.shape) >= 1 && static_cast<int>(p.shape) <= 6);
  }
  for (const velmaro::Via& v : d.vias) {
    Check(v.diameter >= 0 && v.drill >= 0 && v.layer == velmaro::Layer::kMultiLayer);
  }
  for (const velmaro::Fill& f : d.fills) Check(!f.box.IsEmpty() && Within(d.bounds, f.box));
  for (const velmaro::Text& t : d.texts) {
    Check(t.direction < 4 && t.height >= 0 && d.bounds.Contains(t.position));
  }
  for (const velmaro::OutsideShape& o : d.outside_area) {
    // The point lies off the board area yet inside the bounds, so the bounds are not clipped to
    // that area.
    Check(!velmaro::kBoardArea.Contains(o.point));
    Check(o.box.Contains(o.point) && Within(d.bounds, o.box));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::size_t chunk = 65536;
  if (!rest.empty()) {
    // Gives 1 to 200: byte 255 gives 56. Without the cast, a signed char would make it -1 and the
    // chunk 0, and the feeding loop below would never advance.
    chunk = 1 + static_cast<unsigned char>(rest[0]) % 200;
    rest.remove_prefix(1);
  }

  velmaro::BoardReader whole;
  whole.Feed(rest);
  const velmaro::BoardDrawing drawing = whole.Finish();
  CheckShapes(drawing);

  velmaro::BoardReader chunked;
  // substr shortens the last piece: 450 bytes at chunk 200 go in as 200, 200 and 50. An empty
  // board makes no Feed call here, yet must equal the one empty Feed above.
  for (std::size_t at = 0; at < rest.size(); at += chunk) chunked.Feed(rest.substr(at, chunk));
  Check(chunked.Finish() == drawing);

  velmaro::testing_support::MemoryFileSystem fs;
  fs.read_chunk = chunk;
  fs.files["board"] = std::string(rest);
  Check(velmaro::ReadBoardDrawing(fs, "board") == drawing);
  Check(fs.OpenCount() == 0);
  return 0;
}
