/*
 * Checks which inputs SecondThreadPaysOff accepts, using an in-memory file system with files
 * around the size limit and names that have no file.
 */
#include "run/second_thread_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file_system.h"

namespace velmaro {
namespace {

using testing_support::MemoryFileSystem;

TEST(SecondThreadChoice, OnlyAFileKnownToBeSmallGoesOnOneThread) {
  MemoryFileSystem fs;
  fs.files["tiny"] = "PCB FILE 4\r\n";
  // One byte under the limit must give false and exactly the limit true, so swapping < and <=
  // there fails the test.
  fs.files["just_under"] = std::string(kSecondThreadFromBytes - 1, 'x');
  fs.files["at_the_bound"] = std::string(kSecondThreadFromBytes, 'x');
  const std::pair<const char*, bool> cases[] = {{"tiny", false},
                                                {"just_under", false},
                                                {"at_the_bound", true},
                                                {"missing", true},  // the run reports it
                                                {".", true}};       // a folder: the run refuses it
  // Streaming the name shows which case failed.
  for (auto [input, pays_off] : cases) EXPECT_EQ(SecondThreadPaysOff(fs, input), pays_off) << input;
}

}  // namespace
}  // namespace velmaro
