#pragma once

// The windows.h that GDI+ needs, without the min and max macros that would
// hide std::min and std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: gdiplus.h takes its types from it.
#include <gdiplus.h>

namespace velmaro {

/// Raises std::bad_alloc when GDI+ ran out of memory and std::runtime_error,
/// naming `what` failed and the status, for any other failure; returns on
/// success.
void CheckGdiplus(Gdiplus::GpStatus status, const char* what);

}  // namespace velmaro
