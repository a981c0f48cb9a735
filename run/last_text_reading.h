#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmaro {

/// The reading of the last text read, kept with that text: for the same text
/// again it is given without reading. A reading that fails keeps nothing, so
/// it fails again for the same text.
template <typename Reading>
class LastTextReading {
 public:
  template <typename Read>
  Reading Of(std::string_view text, Read read) {
    if (holds_ && IsKeptText(text)) return reading_;
    const Reading reading = read(text);
    text_.assign(text);
    reading_ = reading;
    holds_ = true;
    return reading;
  }

 private:
  // Parameter texts are a few bytes long: compared here without a call.
  bool IsKeptText(std::string_view text) const {
    if (text.size() != text_.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != text_[i]) return false;
    }
    return true;
  }

  std::string text_;
  Reading reading_{};
  bool holds_ = false;
};

}  // namespace velmaro
