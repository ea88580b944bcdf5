#pragma once

// The writing direction of a document and of its blocks. Code and identifiers never vote:
// they are wrapped in left-to-right isolates before the letters are counted.

#include <string>
#include <vector>

#include "core/document/ClaudeDocument.hpp"
#include "core/document/TextDirection.hpp"

namespace morvane::DocumentDirection {

// The text to count for an inline list, code and identifiers isolated.
std::string directionText(const std::vector<DocumentInline> &inlines);

// A block's own direction; undecided text takes the fallback, code and rules are always
// left-to-right.
TextDirection direction(const DocumentBlock &block, TextDirection fallback);

// Right-to-left only when the whole document has more right-to-left letters.
TextDirection documentDirection(const ClaudeDocument &document);

} // namespace morvane::DocumentDirection
