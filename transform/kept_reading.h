#pragma once

#include <string>
#include <string_view>

namespace velmaro {

/// The reading of a text kept with the text: for the same text again it is
/// given without reading. A reading that fails keeps nothing, so it fails
/// again for the same text.
template <typename Reading>
class KeptReading {
 public:
  template <typename Read>
  Reading Of(std::string_view text, Read read) {
    if (holds_ && text == text_) return reading_;
    const Reading reading = read(text);
    text_.assign(text);
    reading_ = reading;
    holds_ = true;
    return reading;
  }

 private:
  std::string text_;
  Reading reading_{};
  bool holds_ = false;
};

}  // namespace velmaro
