/*
 * Walks the top-level blocks once, remembering the latest heading and copying its title and level
 * onto the content blocks after it.
 */
#include "core/document/DocumentSections.hpp"

#include <algorithm>
#include <string>

#include "core/document/PlainTextRenderer.hpp"
#include "core/text/Text.hpp"

namespace morvane::DocumentSections {

std::vector<DocumentSection> sections(const ClaudeDocument &document)
{
    std::vector<DocumentSection> out;
    std::optional<std::string> title;
    std::optional<int> level;
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        const auto &block = document.blocks[i];
        if (const auto *heading = block.as<DocumentBlock::Heading>()) {
            std::string text = PlainTextRenderer::inlineText(heading->inlines);
            std::replace(text.begin(), text.end(), '\n', ' ');
            title = std::string(text::trimmedBlanks(text));
            level = heading->level;
            continue;
        }
        if (block.as<DocumentBlock::ThematicBreak>() != nullptr) {
            continue;
        }
        // For heading, paragraph, rule, list, the entries are {1, 2} and {3, 4}, both under that
        // heading. Blocks before the first heading carry no title or level.
        out.push_back(DocumentSection{{i, i + 1}, title, level});
    }
    return out;
}

} // namespace morvane::DocumentSections
