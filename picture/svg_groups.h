#pragma once

#include <string>
#include <string_view>

namespace velmaro {

// cairo writes one SVG document per surface and gives its groups ids of its
// own choosing. A picture is drawn as one document per part, and these put
// the parts together as groups with the ids that users may rely on. Both
// raise std::runtime_error when a document is not as cairo writes one.

/// The start of a document cairo wrote, up to and with the <svg> start tag.
std::string_view SvgHead(std::string_view document);

/// The content of a document cairo wrote as one group with the id `id`. Its
/// own ids, and the references to them, get `id` and "-" in front, so that
/// they stay unique beside the other parts.
std::string SvgGroup(std::string_view document, std::string_view id);

}  // namespace velmaro
