#pragma once

#include <QImage>
#include <utility>

#include "widgets/board_image.h"

/// On Qt, a board picture is an image drawn with cairo (RunPicture).
class BoardImageData {
 public:
  explicit BoardImageData(QImage image) : image(std::move(image)) {}
  QImage image;
};
