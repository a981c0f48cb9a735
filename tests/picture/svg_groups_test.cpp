/*
 * Feeds a small SVG document of the kind cairo writes through a SvgGroupWriter and compares the
 * collected output with a group written out by hand. Grouped drives the writer in a fixed order:
 * construct it with a sink, Write the pieces, then Close. One expected text serves for every piece
 * size, so the result must not depend on where a piece ends.
 */
#include "picture/svg_groups.h"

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

// Stops right after the svg tag, because kGroup begins with the line break; the two join without a
// gap.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10px\" height=\"5px\" version=\"1.1\">";

const std::string kGroup =
    "\n<g id=\"after\">\n"
    "<defs>\n<symbol overflow=\"visible\" id=\"after-glyph0-1\">\n"
    "<path d=\"M 0 0 L 1 1\"/>\n</symbol>\n"
    "<clipPath id=\"after-clip1\">\n  <rect x=\"0\" y=\"0\" width=\"10\" height=\"5\"/>\n"
    "</clipPath>\n</defs>\n<g id=\"after-surface5\">\n<g clip-path=\"url(#after-clip1)\">\n"
    "<use xlink:href=\"#after-glyph0-1\" x=\"1\" y=\"2\"/>\n</g>\n</g>\n</g>\n";

/// The group that the document gives, written in pieces of `chunk` bytes.
std::string Grouped(const std::string& document, bool keep_head, std::size_t chunk) {
  std::string written;
  SvgGroupWriter writer("after", keep_head, [&](std::string_view bytes) { written += bytes; });
  for (std::size_t at = 0; at < document.size(); at += chunk) {
    // substr shortens the last piece. An empty document never gets here, so there only Close can
    // report the failure.
    writer.Write(std::string_view(document).substr(at, chunk));
  }
  writer.Close();
  return written;
}

TEST(SvgGroupWriter, WrapsTheContentAndPrefixesEveryIdAndReference) {
  EXPECT_EQ(Grouped(kDocument, false, kDocument.size()), kGroup);
  EXPECT_EQ(Grouped(kDocument, true, kDocument.size()), kHead + kGroup);
}

TEST(SvgGroupWriter, GivesTheSameInPiecesOfAnySize) {
  // With pieces of one byte every tag, id and reference is split at each place it can be.
  for (std::size_t chunk = 1; chunk <= 40; ++chunk) {
    EXPECT_EQ(Grouped(kDocument, true, chunk), kHead + kGroup) << chunk;
  }
}

TEST(SvgGroupWriter, AnEmptyPageIsAnEmptyGroup) {
  const std::string empty =
      "<?xml version=\"1.0\"?>\n<svg width=\"1px\">\n<g id=\"surface9\">\n</g>\n</svg>\n";
  EXPECT_EQ(Grouped(empty, false, 7),
            "\n<g id=\"after\">\n<g id=\"after-surface9\">\n</g>\n</g>\n");
}

TEST(SvgGroupWriter, RefusesWhatCairoDoesNotWrite) {
  for (const std::string document :
       {"", "<svg width=\"1\"", "<svg >\n<g>\n</g>\n", "<?xml?>", "<html></html>"}) {
    EXPECT_THROW(Grouped(document, true, 3), std::runtime_error) << document;
  }
}

}  // namespace
}  // namespace velmaro
