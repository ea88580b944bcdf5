/*
 * Maps every content format to its display title and its symbol name through two switches that
 * return views of string literals, so a result stays valid for the whole run of the program.
 */
#include "core/parsing/ContentFormat.hpp"

namespace morvane {

std::string_view title(ContentFormat format)
{
    switch (format) {
    case ContentFormat::plainText: return "Plain text";
    case ContentFormat::markdown: return "Markdown";
    case ContentFormat::claudeResponse: return "AI response";
    case ContentFormat::sourceCode: return "Code";
    case ContentFormat::shellOutput: return "Terminal";
    case ContentFormat::diff: return "Diff";
    case ContentFormat::json: return "JSON";
    case ContentFormat::url: return "Link";
    case ContentFormat::image: return "Image";
    }
    // Reached only for a value outside the enumerators. Leaving out a default label lets a
    // compiler with switch warnings report a newly added format that has no case here.
    return {};
}

std::string_view symbolName(ContentFormat format)
{
    switch (format) {
    case ContentFormat::plainText: return "text.alignleft";
    case ContentFormat::markdown: return "text.badge.checkmark";
    case ContentFormat::claudeResponse: return "sparkle";
    case ContentFormat::sourceCode: return "chevron.left.forwardslash.chevron.right";
    case ContentFormat::shellOutput: return "apple.terminal";
    case ContentFormat::diff: return "plusminus";
    case ContentFormat::json: return "curlybraces";
    case ContentFormat::url: return "link";
    case ContentFormat::image: return "photo";
    }
    return {};
}

} // namespace morvane
