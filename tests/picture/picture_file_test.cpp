/*
 * Writes pictures as SVG, PNG and PDF into temporary folders and judges them by the bytes of the
 * files. Written makes the round trip for the tests of content: it picks a file name for the
 * format, has the picture drawn, and hands back what the file holds. Those tests share two small
 * boards, built once before the tests run and never changed. The tests of failure call
 * WritePicture themselves, and check both the kind of exception and what is left in the folder.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_drawing.h"
#include "files/in_out_error.h"
#include "picture/turn_picture.h"
#include "support/fault_file_system.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::FaultFileSystem;
using testing_support::FullDisk;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

BoardDrawing Board(std::string_view text) {
  BoardReader reader;
  reader.Feed(text);
  return reader.Finish();
}

// A board with every kind of shape, texts in every direction, and a via
// outside the area.
const BoardDrawing kBefore = Board(
    "PCB FILE 4\r\nFT\r\n100 100 900 100 12 1\r\nFA\r\n500 500 200 5 10 6\r\n"
    "FP\r\n300 300 60 60 3 30 0 13\r\n1\r\nFV\r\n700 700 50 20\r\nFF\r\n800 800 900 900 1\r\n"
    "FS\r\n100 600 60 0 8 7\r\nTOP\r\nFS\r\n600 100 60 19 8 8\r\nBOTTOM\r\nFV\r\n-200 400 50 "
    "20\r\n");
// The track that runs from (100, 100) to (900, 100) in kBefore runs to (100, 900) here, so the two
// drawings differ.
const BoardDrawing kAfter =
    Board("PCB FILE 4\r\nFT\r\n100 100 100 900 12 1\r\nCS\r\n300 300 60 1 8 7\r\nTURNED\r\n");

// The format reaches WritePicture only through the ending of the file name. The check of the
// entries also catches a temporary file left beside the picture; it can't be an ASSERT, which
// needs a function returning void.
std::string Written(PictureFormat format, const TurnPicture& picture) {
  static const std::map<PictureFormat, std::string> kNames = {{PictureFormat::kSvg, "picture.svg"},
                                                              {PictureFormat::kPng, "picture.png"},
                                                              {PictureFormat::kPdf, "picture.pdf"}};
  TempFolder folder;
  WritePicture(SystemFileSystem(), folder / kNames.at(format), picture);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{kNames.at(format)});
  return ReadFile(folder / kNames.at(format));
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PictureSvg, PartsAreGroupsWithTheirIdsAndEveryReferenceResolves) {
  const std::string svg = Written(PictureFormat::kSvg, {&kBefore, &kAfter, 500, 500});
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(Occurrences(svg, "<svg "), 1u);
  for (const char* id : {"background", "before", "after", "area", "centre", "scale"}) {
    EXPECT_EQ(Occurrences(svg, std::string("<g id=\"") + id + "\">"), 1u) << id;
  }
  // In drawing order: the output over the input, the centre over both.
  EXPECT_LT(svg.find("<g id=\"before\">"), svg.find("<g id=\"after\">"));
  // A missing group would give npos, the largest value, and could pass as the right side of these
  // comparisons. The counts above rule that out.
  EXPECT_LT(svg.find("<g id=\"after\">"), svg.find("<g id=\"centre\">"));

  // The ids are gathered in a pass of their own, so a reference may stand before or after the
  // element it names.
  std::map<std::string, int> ids;
  const std::regex id_pattern("id=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), id_pattern);
       it != std::sregex_iterator(); ++it) {
    ++ids[(*it)[1]];
  }
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
  // Takes the name out of both forms, url(#name) and href="#name"; the capture stops at the
  // closing quote or bracket. The second form also matches within xlink:href.
  const std::regex reference_pattern("(?:url\\(#|href=\"#)([^\")]*)");
  std::size_t references = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), reference_pattern);
       it != std::sregex_iterator(); ++it, ++references) {
    EXPECT_TRUE(ids.contains((*it)[1])) << (*it)[1];
  }
  // Without a single match the loop above would check nothing and still pass.
  EXPECT_GT(references, 0u);  // the glyphs of the texts
  // Every part but the empty ones has drawing in its group.
  const std::size_t before = svg.find("<g id=\"before\">");
  EXPECT_NE(svg.find("<path", before), std::string::npos);
}

TEST(PictureSvg, WithoutOutputTheAfterGroupSaysSo) {
  const std::string svg = Written(PictureFormat::kSvg, {&kBefore, nullptr, 500, 500});
  const std::size_t after = svg.find("<g id=\"after\">");
  const std::size_t area = svg.find("<g id=\"area\">");
  // substr throws when it starts at npos, so the test has to stop here if the group is missing.
  // The slice below ends where the area group begins, which relies on that group coming later.
  ASSERT_NE(after, std::string::npos);
  // The label's glyphs are drawn there.
  EXPECT_NE(svg.substr(after, area - after).find("<use"), std::string::npos);
}

TEST(PicturePdf, IsACompletePdfDocument) {
  const std::string pdf = Written(PictureFormat::kPdf, {&kBefore, &kAfter, 500, 500});
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
  // The marker is 5 bytes long and may be followed by two more at most: with one line feed after
  // it, it starts at size - 6, which passes. The check before this one is needed because npos
  // would pass here as well.
  EXPECT_GT(pdf.rfind("%%EOF"), pdf.size() - 8);
}

TEST(PicturePng, IsAPngOfTheFilesSize) {
  const std::string png = Written(PictureFormat::kPng, {&kBefore, &kAfter, 500, 500});
  const PictureView view = PictureFileView({&kBefore, &kAfter, 500, 500});
  // Width and height fill bytes 16 to 23, and operator[] doesn't check its index.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto big_endian = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(big_endian(16), view.width);
  EXPECT_EQ(big_endian(20), view.height);
}

TEST(WritePicture, RefusesAFileNameOfNoPictureFormat) {
  TempFolder folder;
  // A wrong ending is an invalid argument, not an EInOutError, and is found before the folder is
  // touched.
  EXPECT_THROW(WritePicture(SystemFileSystem(), folder / "picture.jpg", {&kBefore, &kAfter, 0, 0}),
               std::invalid_argument);
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(WritePicture, MissingFolderIsAnInvalidFilename) {
  TempFolder folder;
  try {
    WritePicture(SystemFileSystem(), folder / "none/picture.png", {&kBefore, &kAfter, 0, 0});
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.code(), 3);
    EXPECT_EQ(e.role(), kPictureRole);
    EXPECT_EQ(e.cause(), cause::kFolderMissing);
  }
}

struct FaultCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;
  int nth;
};

class PictureFaultTest : public testing::TestWithParam<FaultCase> {};

// A failure inside cairo's writing comes out as the failure it was, and the
// file keeps what it had. A real board gives pictures of several blocks.
TEST_P(PictureFaultTest, FullDiskKeepsTheOldFile) {
  // Static, so the cases that run in one process read the board once.
  static const BoardDrawing board =
      ReadBoardDrawing(SystemFileSystem(), testing_support::TestBoardPath("kicad_DEMO.PCB"));
  TempFolder folder;
  const std::string path = folder / GetParam().file;
  WriteFile(path, "old picture");
  // nth chooses the write that meets the full disk. If a picture needed fewer writes than that,
  // nothing would be thrown and the test would end at FAIL, so the board must stay big enough for
  // the third PNG block.
  FaultFileSystem fs(SystemFileSystem(), {FullDisk(GetParam().nth)});
  try {
    WritePicture(fs, path, {&board, &board, 500, 500});
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    // ENOSPC on Linux, passed through as it was.
    EXPECT_EQ(e.code(), 28);
  }
  EXPECT_EQ(ReadFile(path), "old picture");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{GetParam().file});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, PictureFaultTest, testing::Values(
    FaultCase{"SvgFirstBlock", "picture.svg", 1},
    FaultCase{"SvgLaterBlock", "picture.svg", 2},
    FaultCase{"PngFirstBlock", "picture.png", 1},
    FaultCase{"PngLaterBlock", "picture.png", 3},
    FaultCase{"PdfFirstBlock", "picture.pdf", 1},
    FaultCase{"PdfLaterBlock", "picture.pdf", 2}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });
// clang-format on

TEST(WritePicture, ExtremeBoardsDrawWithoutFailing) {
  // Coordinates at the ends of 64 bits, sizes far beyond any board, a lone
  // point, and nothing at all: every picture comes out.
  const std::vector<std::string> boards = {
      "FT\r\n-9223372036854775808 -9223372036854775808 9223372036854775807 9223372036854775807 "
      "9223372036854775807 1\r\nFS\r\n0 0 9223372036854775807 3 1 7\r\nHUGE\r\n",
      "FP\r\n5 5 9223372036854775807 1 3 9223372036854775807 0 13\r\nx\r\n"
      "FA\r\n0 0 9223372036854775807 7 9223372036854775807 1\r\n",
      "FV\r\n100 100 0 0\r\nFS\r\n100 100 0 0 0 7\r\nzero\r\n", ""};
  for (const std::string& text : boards) {
    const BoardDrawing board = Board(text);
    for (PictureFormat format : {PictureFormat::kSvg, PictureFormat::kPng, PictureFormat::kPdf}) {
      // Four boards in three formats, each with and without an output, make 24 pictures. Written
      // also checks each time that the picture is the only file left.
      EXPECT_NO_THROW(Written(format, {&board, &board, 0, 0})) << text;
      EXPECT_NO_THROW(Written(format, {&board, nullptr, -9.2e18, 9.2e18})) << text;
    }
  }
}

}  // namespace
}  // namespace velmaro
