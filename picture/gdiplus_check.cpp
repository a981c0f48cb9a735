/*
 * Turns a GDI+ status into an exception; the message gives the status as its number, next to the
 * caller's name for what failed.
 */
#include "picture/gdiplus_check.h"

#include <new>
#include <stdexcept>
#include <string>

namespace velmaro {

void CheckGdiplus(Gdiplus::GpStatus status, const char* what) {
  if (status == Gdiplus::Ok) return;
  if (status == Gdiplus::OutOfMemory) throw std::bad_alloc();
  throw std::runtime_error(std::string("Picture: GDI+ failed in ") + what + " (status " +
                           std::to_string(static_cast<int>(status)) + ")");
}

}  // namespace velmaro
