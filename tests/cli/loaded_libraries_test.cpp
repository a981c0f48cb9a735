// What velmaro-cli loads as it starts: neither the picture's libraries nor
// MPFR.

#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"

namespace velmaro {
namespace {

// The picture's libraries are loaded only for a picture: glibc's loader
// lists what the program loads at its start.
TEST(VelmaroCli, StartsWithoutThePicturesLibraries) {
  if (!kPictureModule) GTEST_SKIP() << "built without the picture module";
  const CliRun run = RunCli({"--version"}, "LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  for (const char* library : {"libcairo", "libpng", "libfontconfig", "libX11"}) {
    EXPECT_EQ(run.out.find(library), std::string::npos) << library;
  }
}

// MPFR is opened only when a rounding needs it, about one in 2^46.
TEST(VelmaroCli, StartsWithoutMpfr) {
  if (!kNativeGlibc) GTEST_SKIP() << "not run by glibc's loader here";
  const CliRun run = RunCli({"--version"}, "LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  for (const char* library : {"libmpfr", "libgmp"}) {
    EXPECT_EQ(run.out.find(library), std::string::npos) << library;
  }
}

}  // namespace
}  // namespace velmaro
