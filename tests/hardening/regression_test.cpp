// Regression cases for what the sanitizers and the fuzzers found.

#include <gtest/gtest.h>

namespace velmaro::hardening {
namespace {}  // namespace
}  // namespace velmaro::hardening
