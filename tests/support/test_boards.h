#pragma once

#include <string>
#include <string_view>

namespace velmaro::testing_support {

/// The path of a real board in tests/boards, the one folder of boards the
/// tests and benchmarks read (their sources are named in its README).
inline std::string TestBoardPath(std::string_view name) {
  return std::string(VELMARO_TEST_BOARDS) + "/" + std::string(name);
}

}  // namespace velmaro::testing_support
