#include "svg_groups.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velmaro {
namespace {

// The shape of cairo's documents, cut down to one of each thing it names.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10px\" height=\"5px\" version=\"1.1\">\n"
    "<defs>\n<symbol overflow=\"visible\" id=\"glyph0-1\">\n<path d=\"M 0 0 L 1 1\"/>\n</symbol>\n"
    "<clipPath id=\"clip1\">\n  <rect x=\"0\" y=\"0\" width=\"10\" height=\"5\"/>\n</clipPath>\n"
    "</defs>\n<g id=\"surface5\">\n<g clip-path=\"url(#clip1)\">\n"
    "<use xlink:href=\"#glyph0-1\" x=\"1\" y=\"2\"/>\n</g>\n</g>\n</svg>\n";

TEST(SvgHead, IsTheDocumentUpToTheSvgStartTag) {
  EXPECT_EQ(SvgHead(kDocument),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10px\" height=\"5px\" "
            "version=\"1.1\">");
}

TEST(SvgGroup, WrapsTheContentAndPrefixesEveryIdAndReference) {
  EXPECT_EQ(SvgGroup(kDocument, "after"),
            "\n<g id=\"after\">\n"
            "<defs>\n<symbol overflow=\"visible\" id=\"after-glyph0-1\">\n"
            "<path d=\"M 0 0 L 1 1\"/>\n</symbol>\n"
            "<clipPath id=\"after-clip1\">\n  <rect x=\"0\" y=\"0\" width=\"10\" "
            "height=\"5\"/>\n</clipPath>\n"
            "</defs>\n<g id=\"after-surface5\">\n<g clip-path=\"url(#after-clip1)\">\n"
            "<use xlink:href=\"#after-glyph0-1\" x=\"1\" y=\"2\"/>\n</g>\n</g>\n</g>\n");
}

TEST(SvgGroup, AnEmptyPageIsAnEmptyGroup) {
  const std::string empty =
      "<?xml version=\"1.0\"?>\n<svg width=\"1px\">\n<g id=\"surface9\">\n</g>\n</svg>\n";
  EXPECT_EQ(SvgGroup(empty, "area"), "\n<g id=\"area\">\n<g id=\"area-surface9\">\n</g>\n</g>\n");
}

TEST(SvgGroup, RefusesWhatCairoDoesNotWrite) {
  for (const std::string document : {"", "<svg width=\"1\"", "<svg >\n<g>\n</g>\n", "<?xml?>"}) {
    EXPECT_THROW(SvgGroup(document, "x"), std::runtime_error) << document;
  }
  EXPECT_THROW(SvgHead("<html></html>"), std::runtime_error);
}

}  // namespace
}  // namespace velmaro
