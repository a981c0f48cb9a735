#pragma once

#include <stdexcept>

/// Stops a run in the background when the window closes: a failure like any
/// other for the run, which leaves its output name as it was, but one that
/// no one is told of.
class RunCancelled : public std::runtime_error {
 public:
  RunCancelled() : std::runtime_error("The run was cancelled") {}
};
