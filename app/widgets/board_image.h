#pragma once

#include <memory>

/// A picture of a run drawn for the board view, in the widget set's own
/// image type (widget_set.h: DrawRunImage); made on any thread and shown on
/// the window's. Null: no picture.
class BoardImageData;
using BoardImage = std::shared_ptr<const BoardImageData>;
