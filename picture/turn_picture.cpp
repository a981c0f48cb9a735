#include "picture/turn_picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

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
// Why there is no output: lines beneath "no output", at most this many.
constexpr std::size_t kMostReasonLines = 6;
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

/// `text` as the picture's font writes it: printable ASCII, each other
/// character (a UTF-8 sequence) a "?".
std::string PrintableAscii(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xc0) continue;  // the rest of a sequence
    shown += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return shown;
}

/// `text` broken at spaces into lines of at most `width` characters, a word
/// longer than that cut; after `most` lines the last ends with "...".
std::vector<std::string> WrappedLines(const std::string& text, std::size_t width,
                                      std::size_t most) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  if (lines.size() > most) {
    lines.resize(most);
    std::string& last = lines.back();
    last = last.substr(0, std::min(last.size(), width > 3 ? width - 3 : 0)) + "...";
  }
  return lines;
}

void DrawNoOutput(Painter& painter, const TurnPicture& picture, const PictureView& view) {
  const double margin = Margin(view.width, view.height);
  const double left = margin / 2;
  painter.SetColour(kAnnotation);
  painter.ShowText(left, 2 * kLabelSize, 1.5 * kLabelSize, "no output");
  const double advance = painter.MeasureFont().advance * kLabelSize;
  if (picture.why_no_output.empty() || advance <= 0) return;
  const auto width = static_cast<std::size_t>(std::max(8.0, (view.width - 2 * left) / advance));
  double y = 2 * kLabelSize;
  for (const std::string& line :
       WrappedLines(PrintableAscii(picture.why_no_output), width, kMostReasonLines)) {
    y += 1.3 * kLabelSize;
    painter.ShowText(left, y, kLabelSize, line);
  }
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

/// The scale bar in the lower left corner: a round length of board and its
/// label above it.
struct ScaleBar {
  static constexpr double kTick = 5;
  double x;  // the bar's left end, in pixels
  double y;
  double length;
  std::string label;

  /// Where the bar and its label stand, their strokes included.
  DeviceBox Place(Painter& painter) const {
    const double label_width =
        4 + painter.MeasureFont().advance * kLabelSize * static_cast<double>(label.size());
    return {x - 2, y - kTick - 3 - kLabelSize, x + std::max(length, label_width) + 2, y + 2};
  }
};

ScaleBar ScaleBarOf(const BoardToDevice& to_device, const PictureView& view) {
  const double pixels_per_mil = to_device.scale;
  const double margin = Margin(view.width, view.height);
  const double mils = RoundLength(kScaleBarPart * view.width / pixels_per_mil);
  return {margin / 2, view.height - margin / 3, mils * pixels_per_mil, LengthLabel(mils)};
}

void DrawScale(Painter& painter, const ScaleBar& bar) {
  const auto& [x, y, length, label] = bar;
  painter.MoveTo(x, y - ScaleBar::kTick);
  painter.LineTo(x, y);
  painter.LineTo(x + length, y);
  painter.LineTo(x + length, y - ScaleBar::kTick);
  painter.SetColour(kAnnotation);
  painter.SetLineWidth(2);
  painter.Stroke();
  painter.ShowText(x + 4, y - ScaleBar::kTick - 3, kLabelSize, label);
}

void DrawBoard(Painter& painter, const BoardToDevice& to_device, const PictureView& view,
               const BoardDrawing& drawing, BoardStyle style) {
  PaintBoard(painter, to_device, drawing, style);
  // The marks stay off the scale bar, which they would hide.
  PaintOutsideMarks(painter, to_device, drawing, ScaleBarOf(to_device, view).Place(painter));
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
      DrawBoard(painter, to_device, view, *picture.before,
                picture.after != nullptr ? BoardStyle::kFaint : BoardStyle::kLayerColours);
      break;
    case PicturePart::kAfter:
      if (picture.after != nullptr) {
        DrawBoard(painter, to_device, view, *picture.after, BoardStyle::kLayerColours);
      } else {
        DrawNoOutput(painter, picture, view);
      }
      break;
    case PicturePart::kArea:
      if (ShowsArea(picture)) DrawArea(painter, to_device);
      break;
    case PicturePart::kCentre:
      DrawCentre(painter, to_device, picture);
      break;
    case PicturePart::kScale:
      DrawScale(painter, ScaleBarOf(to_device, view));
      break;
  }
  painter.Restore();
}

void DrawPicture(Painter& painter, const TurnPicture& picture, const PictureView& view) {
  for (PicturePart part : kPictureParts) DrawPicturePart(painter, picture, view, part);
}

}  // namespace velmaro
