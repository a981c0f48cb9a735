#pragma once

#include <array>
#include <string_view>

#include "picture/painter.h"
#include "picture/turn_picture.h"

namespace velmaro {

/// The parts of a picture, in the order they are drawn. In SVG each is a
/// group of its own, with the part's id, so that users can restyle or hide it.
enum class PicturePart { kBackground, kBefore, kAfter, kArea, kCentre, kScale };

inline constexpr std::array<PicturePart, 6> kPictureParts = {
    PicturePart::kBackground, PicturePart::kBefore, PicturePart::kAfter,
    PicturePart::kArea,       PicturePart::kCentre, PicturePart::kScale};

/// "background", "before", "after", "area", "centre", "scale".
std::string_view PartId(PicturePart part);

/// Draws one part as DrawPicture does.
void DrawPicturePart(Painter& painter, const TurnPicture& picture, const PictureView& view,
                     PicturePart part);

}  // namespace velmaro
