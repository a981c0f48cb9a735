#pragma once

#include <cairo.h>

namespace velmaro {

/// Raises std::bad_alloc when cairo ran out of memory and std::runtime_error
/// for any other failure; returns on success.
void CheckCairo(cairo_status_t status);

}  // namespace velmaro
