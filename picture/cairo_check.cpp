/*
 * Turns the status that cairo keeps into an exception, whose text ends in cairo's own description
 * of the failure.
 */
#include "picture/cairo_check.h"

#include <new>
#include <stdexcept>
#include <string>

namespace velmaro {

void CheckCairo(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
  throw std::runtime_error(std::string("Picture: ") + cairo_status_to_string(status));
}

}  // namespace velmaro
