/*
 * Opens a shared library and looks up its functions, throwing with the loader's own message on
 * failure.
 */
#include "arithmetic/on_demand_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace velmaro {
namespace {

std::runtime_error LibraryFailure(const std::string& soname) {
  // dlerror() clears the message it returns, so read it once, right after the failed call.
  const char* reason = dlerror();
  return std::runtime_error("the correctly rounded arithmetic needs " + soname + ": " +
                            (reason != nullptr ? reason : "unknown reason"));
}

}  // namespace

// RTLD_NOW makes unresolved symbols fail here, not at a later call.
OnDemandLibrary::OnDemandLibrary(const char* soname)
    : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw LibraryFailure(soname_);
}

void* OnDemandLibrary::Address(const char* name) const {
  void* address = dlsym(handle_, name);
  // Thrown before Find assigns, so the caller's pointer keeps its old value.
  if (address == nullptr) throw LibraryFailure(soname_);
  return address;
}

}  // namespace velmaro
