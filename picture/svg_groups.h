#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmaro {

/// Passes an SVG document on, while cairo writes it, as one group of a
/// larger document. cairo gives the ids in a document names of its own
/// choosing; a picture is drawn as one document per part, and this puts
/// each part in a group with the id that users may rely on. The ids inside
/// get the group's id and "-" in front, and so do the references to them,
/// so that they stay unique beside the other parts. Nothing but a few bytes
/// is held: cairo writes a page's content in one piece, which may be large.
class SvgGroupWriter {
 public:
  using Output = std::function<void(std::string_view)>;

  /// `keep_head`: the document's start, up to and with its <svg> start tag,
  /// goes before the group (for the first part); else it is left out.
  SvgGroupWriter(std::string id, bool keep_head, Output output);

  /// The document's next bytes.
  void Write(std::string_view bytes);
  /// Ends the group at the document's end tag, which it leaves out. Raises
  /// std::runtime_error when the document is not as cairo writes one.
  void Close();

 private:
  std::size_t Pass(std::string_view text, std::size_t end);

  std::string id_;
  std::string prefix_;
  bool keep_head_;
  Output output_;
  bool in_body_ = false;
  std::string held_;  // what cannot be passed on before more comes
};

}  // namespace velmaro
