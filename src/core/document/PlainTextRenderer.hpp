#pragma once

// Writes a document as clean plain text: no markup, lists with bullets or numbers, tables
// as aligned columns, nesting shown by indentation of two spaces a level.

#include <cstddef>
#include <string>
#include <vector>

#include "core/document/ClaudeDocument.hpp"

namespace morvane::PlainTextRenderer {

// The whole document, without leading or trailing empty lines and never two empty
// lines in a row.
std::string render(const ClaudeDocument &document);

struct SectionedText {
    // Equal to `render` of the same document.
    std::string text;
    // One per section, in the order given: where its first block's text starts in `text`,
    // in characters.
    std::vector<std::size_t> offsets;

    bool operator==(const SectionedText &) const = default;
};

SectionedText sectioned(const ClaudeDocument &document,
                        const std::vector<DocumentSection> &sections);

// The text of an inline list as the renderer writes it: a soft break as a space, a hard
// break as a line feed, a link without text as its destination.
std::string inlineText(const std::vector<DocumentInline> &inlines);

} // namespace morvane::PlainTextRenderer
