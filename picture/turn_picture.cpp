#include "picture/turn_picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include "picture/board_painter.h"
#include "picture/layer_colours.h"
#include "picture/picture_parts.h"

namespace velmaro {
namespace {

// The sizes of a picture file and of what is drawn in pixels whatever the
// scale.
constexpr double kFileLongSide = 1000;
constexpr double kFileShortestSide = 320;
constexpr double kMarginPart = 0.04;  // of the view's long side
constexpr double kSmallestMargin = 16;
constexpr double kCentreArm = 11;
constexpr double kCentreRing = 5;
constexpr double kScaleBarPart = 0.2;  // of the view's width, at most
constexpr double kLabelSize = 14;
// A picture of less than this many mils either way (a lone via) is shown as
// this wide.
constexpr double kSmallestExtent = 100;

bool ShowsArea(const TurnPicture& picture) {
  return !picture.before->outside_area.empty() ||
         (picture.after != nullptr && !picture.after->outside_area.empty());
}

/// What the picture shows: both boards and the centre. When the area's frame
/// is drawn, the picture reaches at least the part of it nearest to them, so
/// that the frame shows where the boards cross it without shrinking a board
/// to a corner of the whole area.
Box ContentBox(const TurnPicture& picture) {
  Box box = picture.before->bounds;
  if (picture.after != nullptr) box.Include(picture.after->bounds);
  box.Include(Point{static_cast<Mils>(picture.centre_x), static_cast<Mils>(picture.centre_y)});
  if (ShowsArea(picture)) {
    box.Include(Point{std::clamp((box.left + box.right) / 2, kBoardArea.left, kBoardArea.right),
                      std::clamp((box.bottom + box.top) / 2, kBoardArea.bottom, kBoardArea.top)});
  }
  return box;
}

double Margin(double width, double height) {
  return std::max(kSmallestMargin, kMarginPart * std::max(width, height));
}

/// Mils per pixel at zoom 1: the content fits between the margins.
double FitScale(const Box& content, double width, double height) {
  const double margin = Margin(width, height);
  const double extent_x = std::max<double>(content.right - content.left, kSmallestExtent);
  const double extent_y = std::max<double>(content.top - content.bottom, kSmallestExtent);
  return std::min(std::max(width - 2 * margin, 1.0) / extent_x,
                  std::max(height - 2 * margin, 1.0) / extent_y);
}

/// A round length for the scale bar: 1, 2 or 5 times a power of ten mils, at
/// most `longest`.
double RoundLength(double longest) {
  const double power = std::pow(10.0, std::floor(std::log10(longest)));
  for (double step : {5.0, 2.0}) {
    if (step * power <= longest) return step * power;
  }
  return power;
}

std::string LengthLabel(double mils) {
  char text[64];
  std::snprintf(text, sizeof text, mils >= 1 && mils < 1e15 ? "%.0f mil" : "%g mil", mils);
  return text;
}

void DrawBoard(Painter& painter, const BoardToDevice& to_device, const BoardDrawing& drawing,
               BoardStyle style) {
  PaintBoard(painter, to_device, drawing, style);
  PaintOutsideMarks(painter, to_device, drawing);
}

void DrawArea(Painter& painter, const BoardToDevice& to_device) {
  const DevicePoint corner = ToDevice(to_device, kBoardArea.left, kBoardArea.bottom);
  const DevicePoint opposite = ToDevice(to_device, kBoardArea.right, kBoardArea.top);
  painter.SetDash(8, 5);
  painter.Rectangle(corner.x, opposite.y, opposite.x - corner.x, corner.y - opposite.y);
  painter.SetColour(kAreaFrame);
  painter.SetLineWidth(1.5);
  painter.Stroke();
}

void DrawCentre(Painter& painter, const BoardToDevice& to_device, const TurnPicture& picture) {
  const auto [x, y] = ToDevice(to_device, picture.centre_x, picture.centre_y);
  painter.MoveTo(x - kCentreArm, y);
  painter.LineTo(x + kCentreArm, y);
  painter.MoveTo(x, y - kCentreArm);
  painter.LineTo(x, y + kCentreArm);
  painter.NewSubPath();
  painter.Arc(x, y, kCentreRing, 0, 2 * std::numbers::pi);
  // A dark edge keeps the cross visible on light layers too.
  painter.SetColour(kBackground);
  painter.SetLineWidth(4);
  painter.StrokeKeepingPath();
  painter.SetColour(kAnnotation);
  painter.SetLineWidth(2);
  painter.Stroke();
}

void DrawScale(Painter& painter, const BoardToDevice& to_device, const PictureView& view) {
  const double pixels_per_mil = to_device.scale;
  const double margin = Margin(view.width, view.height);
  const double mils = RoundLength(kScaleBarPart * view.width / pixels_per_mil);
  const double length = mils * pixels_per_mil;
  const double x = margin / 2;
  const double y = view.height - margin / 3;
  constexpr double kTick = 5;
  painter.MoveTo(x, y - kTick);
  painter.LineTo(x, y);
  painter.LineTo(x + length, y);
  painter.LineTo(x + length, y - kTick);
  painter.SetColour(kAnnotation);
  painter.SetLineWidth(2);
  painter.Stroke();
  painter.ShowText(x + 4, y - kTick - 3, kLabelSize, LengthLabel(mils));
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(std::string_view file_name) {
  std::string extension = std::filesystem::path(file_name).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".svg") return PictureFormat::kSvg;
  if (extension == ".png") return PictureFormat::kPng;
  if (extension == ".pdf") return PictureFormat::kPdf;
  return std::nullopt;
}

BoardToDevice ViewTransform(const TurnPicture& picture, const PictureView& view) {
  const Box content = ContentBox(picture);
  const double scale = FitScale(content, view.width, view.height) * view.zoom;
  const double middle_x = (static_cast<double>(content.left) + content.right) / 2;
  const double middle_y = (static_cast<double>(content.bottom) + content.top) / 2;
  return {scale, view.width / 2.0 + view.pan_x - scale * middle_x,
          view.height / 2.0 + view.pan_y + scale * middle_y};
}

PictureView PictureFileView(const TurnPicture& picture) {
  const Box content = ContentBox(picture);
  const double extent_x = std::max<double>(content.right - content.left, kSmallestExtent);
  const double extent_y = std::max<double>(content.top - content.bottom, kSmallestExtent);
  const double margin = Margin(kFileLongSide, kFileLongSide);
  const double short_side = std::clamp(
      (kFileLongSide - 2 * margin) * std::min(extent_x, extent_y) / std::max(extent_x, extent_y) +
          2 * margin,
      kFileShortestSide, kFileLongSide);
  const int long_pixels = static_cast<int>(kFileLongSide);
  const int short_pixels = static_cast<int>(std::lround(short_side));
  if (extent_x >= extent_y) return PictureView{long_pixels, short_pixels};
  return PictureView{short_pixels, long_pixels};
}

std::string_view PartId(PicturePart part) {
  switch (part) {
    case PicturePart::kBackground:
      return "background";
    case PicturePart::kBefore:
      return "before";
    case PicturePart::kAfter:
      return "after";
    case PicturePart::kArea:
      return "area";
    case PicturePart::kCentre:
      return "centre";
    case PicturePart::kScale:
      return "scale";
  }
  return {};
}

void DrawPicturePart(Painter& painter, const TurnPicture& picture, const PictureView& view,
                     PicturePart part) {
  const BoardToDevice to_device = ViewTransform(picture, view);
  painter.Save();
  switch (part) {
    case PicturePart::kBackground:
      painter.Rectangle(0, 0, view.width, view.height);
      painter.SetColour(kBackground);
      painter.Fill();
      break;
    case PicturePart::kBefore:
      DrawBoard(painter, to_device, *picture.before,
                picture.after != nullptr ? BoardStyle::kFaint : BoardStyle::kLayerColours);
      break;
    case PicturePart::kAfter:
      if (picture.after != nullptr) {
        DrawBoard(painter, to_device, *picture.after, BoardStyle::kLayerColours);
      } else {
        painter.SetColour(kAnnotation);
        painter.ShowText(Margin(view.width, view.height) / 2, 2 * kLabelSize, 1.5 * kLabelSize,
                         "no output");
      }
      break;
    case PicturePart::kArea:
      if (ShowsArea(picture)) DrawArea(painter, to_device);
      break;
    case PicturePart::kCentre:
      DrawCentre(painter, to_device, picture);
      break;
    case PicturePart::kScale:
      DrawScale(painter, to_device, view);
      break;
  }
  painter.Restore();
}

void DrawPicture(Painter& painter, const TurnPicture& picture, const PictureView& view) {
  for (PicturePart part : kPictureParts) DrawPicturePart(painter, picture, view, part);
}

}  // namespace velmaro
