#include "svg_groups.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace velmaro {
namespace {

constexpr std::string_view kSvgStart = "<svg ";
constexpr std::string_view kSvgEnd = "</svg>";

// Everywhere cairo's documents name an id: where they define one, and the
// two ways they refer to one.
constexpr std::array<std::string_view, 3> kIdPlaces = {"id=\"", "url(#", "xlink:href=\"#"};

[[noreturn]] void NotCairoSvg() {
  throw std::runtime_error("Picture: cairo wrote an SVG document of an unknown form");
}

/// Where the content after the <svg> start tag begins.
std::size_t ContentStart(std::string_view document) {
  const std::size_t svg = document.find(kSvgStart);
  if (svg == std::string_view::npos) NotCairoSvg();
  const std::size_t end = document.find('>', svg);
  if (end == std::string_view::npos) NotCairoSvg();
  return end + 1;
}

}  // namespace

std::string_view SvgHead(std::string_view document) {
  return document.substr(0, ContentStart(document));
}

std::string SvgGroup(std::string_view document, std::string_view id) {
  const std::size_t start = ContentStart(document);
  const std::size_t end = document.rfind(kSvgEnd);
  if (end == std::string_view::npos || end < start) NotCairoSvg();
  const std::string_view content = document.substr(start, end - start);

  std::string group = "\n<g id=\"";
  group.append(id).append("\">");
  group.reserve(group.size() + content.size() + content.size() / 8);
  // cairo writes only numbers, names of its own and style keywords: no text
  // of the board (glyphs are paths), so these patterns occur as ids only.
  // Each pattern's next place is looked for again only once passed.
  std::array<std::size_t, kIdPlaces.size()> next;
  for (std::size_t i = 0; i < kIdPlaces.size(); ++i) next[i] = content.find(kIdPlaces[i]);
  std::size_t at = 0;
  for (;;) {
    const std::size_t first = std::min_element(next.begin(), next.end()) - next.begin();
    if (next[first] == std::string_view::npos) break;
    const std::size_t name = next[first] + kIdPlaces[first].size();
    group.append(content.substr(at, name - at)).append(id).append("-");
    at = name;
    next[first] = content.find(kIdPlaces[first], at);
  }
  group.append(content.substr(at));
  group.append("</g>\n");
  return group;
}

}  // namespace velmaro
