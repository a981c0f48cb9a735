#pragma once

// The extended arithmetic the build chose: the compiler's long double where
// that is the 80-bit format, software elsewhere (and on request). Both give
// the same values bit for bit.
#if defined(VELMARO_PORTABLE_EXTENDED)
#include "arithmetic/portable/extended.h"
#else
#include "arithmetic/native/extended.h"
#endif
