#pragma once

#include <string>

namespace velmaro {

/// A shared library of the system opened the first time one of its
/// functions is needed, not as the program starts: MPFR decides about one
/// rounding in 2^46, and loading it (with GMP) at every start is a good part
/// of a small board's run. The library stays open until the program ends.
class OnDemandLibrary {
 public:
  /// Opens the library by its `soname`; raises std::runtime_error, naming it
  /// and why, when it cannot be opened.
  explicit OnDemandLibrary(const char* soname);

  /// Sets `function` to the library's function `name`; raises
  /// std::runtime_error when the library has none by that name.
  template <typename Function>
  void Find(const char* name, Function*& function) const {
    function = reinterpret_cast<Function*>(Address(name));
  }

 private:
  void* Address(const char* name) const;

  std::string soname_;
  void* handle_;
};

}  // namespace velmaro
