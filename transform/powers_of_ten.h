#pragma once

#include "extended.h"

namespace velmaro {

/// 10^exponent rounded to nearest in the extended format: 0 below 10^-4950,
/// infinity above 10^4932.
Extended PowerOfTen(int exponent);

}  // namespace velmaro
