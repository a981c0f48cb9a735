#include "run/parameter_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "arithmetic/numbers.h"
#include "run/point_transform.h"

namespace velmaro {
namespace {

struct ReadingCase {
  const char* text;
  const char* note;  // empty: the text reads as it says
};

class IntegerReadingNoteTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(IntegerReadingNoteTest, TellsTheValueUsedWhereTheTextSaysAnother) {
  EXPECT_EQ(IntegerReadingNote(GetParam().text), GetParam().note);
  // The value told is the one the turn reads.
  if (*GetParam().note != '\0') {
    EXPECT_EQ(GetParam().note, "read as " + DecimalText(IntegerReading(GetParam().text)));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, IntegerReadingNoteTest, testing::Values(
    // Read as they say.
    ReadingCase{"2000", ""}, ReadingCase{"-150", ""}, ReadingCase{"+7", ""},
    ReadingCase{"  12", ""}, ReadingCase{"0", ""}, ReadingCase{"-0", ""},
    ReadingCase{"2147483647", ""}, ReadingCase{"-2147483648", ""}, ReadingCase{"0002000", ""},
    // Characters left unread.
    ReadingCase{"10mm", "read as 10"}, ReadingCase{"abc", "read as 0"},
    ReadingCase{"2000.7", "read as 2000"}, ReadingCase{"12,5", "read as 12"},
    ReadingCase{"-10 ", "read as 10"}, ReadingCase{"- 5", "read as 0"},
    // Nothing to read.
    ReadingCase{"", "read as 0"}, ReadingCase{"   ", "read as 0"}, ReadingCase{"-", "read as 0"},
    // Limited or wrapping.
    ReadingCase{"2147483648", "read as -2147483648"},
    ReadingCase{"4294967296", "read as 429496729"},
    ReadingCase{"$FFFFFFFFF", "read as -1"},
    // Hexadecimal.
    ReadingCase{"$40", "read as 64"}, ReadingCase{"0x40", "read as 64"},
    ReadingCase{"X1f", "read as 31"}));

class AngleReadingNoteTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(AngleReadingNoteTest, TellsTheValueUsedWhereTheTextSaysAnother) {
  EXPECT_EQ(AngleReadingNote(GetParam().text), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(Texts, AngleReadingNoteTest, testing::Values(
    // Read as they say.
    ReadingCase{"90", ""}, ReadingCase{"12.5", ""}, ReadingCase{"-12.5", ""},
    ReadingCase{" +.5", ""}, ReadingCase{"5.", ""}, ReadingCase{"1.5e2", ""},
    ReadingCase{"1E-3", ""}, ReadingCase{"0", ""}, ReadingCase{"0e-999", ""},
    ReadingCase{"1e308", ""},
    // Characters left unread: the digits before them as one whole number,
    // without the sign.
    ReadingCase{"12.5x", "read as 125"}, ReadingCase{"12,5", "read as 12"},
    ReadingCase{"-12.5 ", "read as 125"}, ReadingCase{"90deg", "read as 90"},
    ReadingCase{"1e", "read as 1"}, ReadingCase{"1.2.3", "read as 12"},
    ReadingCase{"123456789012345678901x", "read as 1.23456789012346E20"},
    // Nothing to read.
    ReadingCase{"", "read as 0"}, ReadingCase{".", "read as 0"}, ReadingCase{"-", "read as 0"},
    // Beyond a double.
    ReadingCase{"1e-400", "read as 0"},
    ReadingCase{"1e400", "too large (Floating point overflow)"}));
// clang-format on

}  // namespace
}  // namespace velmaro
