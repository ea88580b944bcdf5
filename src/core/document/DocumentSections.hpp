#pragma once

#include <vector>

#include "core/document/ClaudeDocument.hpp"

namespace morvane::DocumentSections {

// One entry per content block (headings and rules have none), each carrying the title and
// level of the heading it falls under.
std::vector<DocumentSection> sections(const ClaudeDocument &document);

} // namespace morvane::DocumentSections
