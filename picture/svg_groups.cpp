#include "picture/svg_groups.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace velmaro {
namespace {

constexpr std::string_view kSvgStart = "<svg ";
constexpr std::string_view kSvgEnd = "</svg>";

// Everywhere cairo's documents name an id: where they define one, and the
// two ways they refer to one. cairo writes only numbers, names of its own
// and style keywords, and no text of the board (glyphs are paths), so these
// patterns occur as ids only.
constexpr std::array<std::string_view, 3> kIdPlaces = {"id=\"", "url(#", "xlink:href=\"#"};

// The bytes held back at the end of what has come, so that a pattern or the
// end tag split between two writes is seen whole: longer than either.
constexpr std::size_t kHeldBack = 16;

[[noreturn]] void NotCairoSvg() {
  throw std::runtime_error("Picture: cairo wrote an SVG document of an unknown form");
}

}  // namespace

SvgGroupWriter::SvgGroupWriter(std::string id, bool keep_head, Output output)
    : id_(std::move(id)), prefix_(id_ + "-"), keep_head_(keep_head), output_(std::move(output)) {}

void SvgGroupWriter::Write(std::string_view bytes) {
  if (!in_body_) {
    // The head comes first, in small writes.
    held_.append(bytes);
    const std::size_t svg = held_.find(kSvgStart);
    if (svg == std::string::npos) return;
    const std::size_t end = held_.find('>', svg);
    if (end == std::string::npos) return;
    if (keep_head_) output_(std::string_view(held_).substr(0, end + 1));
    output_("\n<g id=\"" + id_ + "\">");
    in_body_ = true;
    const std::string rest = held_.substr(end + 1);
    held_.clear();
    Write(rest);
    return;
  }
  if (held_.size() + bytes.size() <= 2 * kHeldBack) {
    held_.append(bytes);
    return;
  }
  // A pattern starting more than kHeldBack before the end of what has come
  // lies whole in it. First what is held, with enough of the new bytes to
  // hold back kHeldBack; then the rest of the new bytes.
  std::string seam = held_;
  seam.append(bytes.substr(0, kHeldBack));
  const std::size_t seam_passed = Pass(seam, seam.size() - kHeldBack);
  if (bytes.size() <= kHeldBack) {
    held_ = seam.substr(seam_passed);
    return;
  }
  bytes.remove_prefix(seam_passed - held_.size());
  const std::size_t passed = Pass(bytes, bytes.size() > kHeldBack ? bytes.size() - kHeldBack : 0);
  held_.assign(bytes.substr(passed));
}

void SvgGroupWriter::Close() {
  const std::size_t end = held_.rfind(kSvgEnd);
  if (!in_body_ || end == std::string::npos) NotCairoSvg();
  held_.resize(end);
  Pass(held_, held_.size());
  held_.clear();
  output_("</g>\n");
}

/// Passes on `text` up to `end` with every id prefixed, and further to the
/// end of a pattern that starts before `end`; gives how far it passed.
std::size_t SvgGroupWriter::Pass(std::string_view text, std::size_t end) {
  // Each pattern's next place, looked for again only once passed.
  std::array<std::size_t, kIdPlaces.size()> next;
  for (std::size_t i = 0; i < kIdPlaces.size(); ++i) next[i] = text.find(kIdPlaces[i]);
  std::size_t at = 0;
  for (;;) {
    const auto first =
        static_cast<std::size_t>(std::min_element(next.begin(), next.end()) - next.begin());
    if (next[first] >= end) break;
    const std::size_t name = next[first] + kIdPlaces[first].size();
    output_(text.substr(at, name - at));
    output_(prefix_);
    at = name;
    next[first] = text.find(kIdPlaces[first], at);
  }
  const std::size_t passed = std::max(at, end);
  output_(text.substr(at, passed - at));
  return passed;
}

}  // namespace velmaro
