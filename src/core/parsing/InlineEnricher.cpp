/*
 * Hands a list of inlines back as an unchanged copy, and wraps a non-empty text in a single text
 * inline.
 */
#include "core/parsing/InlineEnricher.hpp"

#include <string>

namespace morvane::InlineEnricher {

std::vector<DocumentInline> enrich(const std::vector<DocumentInline> &inlines)
{
    return inlines;
}

std::vector<DocumentInline> split(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    return {DocumentInline::text(std::string(text))};
}

} // namespace morvane::InlineEnricher
