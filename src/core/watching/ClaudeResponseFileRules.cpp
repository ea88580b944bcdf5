/*
 * Pure text tests that touch no files. One compares an answer's text with a copy, going from
 * strict to loose: exact containment, containment with white space collapsed, then a shared
 * opening. The other recognises an answer file from the last three components of its path.
 */
#include "core/watching/ClaudeResponseFileRules.hpp"

#include <string>
#include <vector>

#include "core/text/Text.hpp"

namespace morvane::ClaudeResponseFileRules {
namespace {

constexpr std::size_t collapsedPrefixLength = 200;
constexpr std::size_t minimumCollapsedPrefixLength = 60;
constexpr std::string_view folderPrefix = "claude-";

// Joins the pieces between white space with single spaces, so line breaks and indentation added by
// a reflow no longer matter.
std::string collapsed(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    text::forEachWhitespaceSeparated(text, [&](std::string_view piece) {
        if (!out.empty()) {
            out += ' ';
        }
        out += piece;
        return true;
    });
    return out;
}

// The components a file URL gives: a leading "/" is one of its own, empty pieces vanish.
std::vector<std::string_view> pathComponents(std::string_view path)
{
    std::vector<std::string_view> components;
    if (path.starts_with('/')) {
        components.push_back("/");
    }
    std::size_t pos = 0;
    // "/tmp/claude-x/response.md" gives "/", "tmp", "claude-x" and "response.md"; the empty piece
    // before the first slash is dropped by the test on `end`.
    while (pos <= path.size()) {
        const auto slash = path.find('/', pos);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        if (end > pos) {
            components.push_back(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return components;
}

} // namespace

bool isMoreCompleteVersion(std::string_view candidate, std::string_view copy)
{
    // Counted on the raw texts, so the copy's outer and repeated white space counts too.
    if (text::graphemeCount(candidate) < text::graphemeCount(copy)) {
        return false;
    }
    const auto trimmedCopy = text::trimmed(copy);
    // An empty string is found in every text, so a blank copy would otherwise match any file.
    if (trimmedCopy.empty()) {
        return false;
    }
    if (candidate.find(trimmedCopy) != std::string_view::npos) {
        return true;
    }
    const auto copyCollapsed = collapsed(trimmedCopy);
    if (copyCollapsed.empty()) {
        return false;
    }
    const auto candidateCollapsed = collapsed(candidate);
    if (candidateCollapsed.find(copyCollapsed) != std::string::npos) {
        return true;
    }
    // Accepts a copy that parts from the file late: one of 500 characters that differs only after
    // its 200th still matches.
    const auto head = text::graphemePrefix(copyCollapsed, collapsedPrefixLength);
    return text::hasMoreGraphemesThan(head, minimumCollapsedPrefixLength - 1) &&
           std::string_view(candidateCollapsed).starts_with(head);
}

bool matchesResponsePath(std::string_view path)
{
    const auto components = pathComponents(path);
    if (components.size() < 3) {
        return false;
    }
    const auto file = components[components.size() - 1];
    const auto folder = components[components.size() - 2];
    const auto parent = components[components.size() - 3];
    // The count demands something after the prefix, so a folder named just "claude-" is refused.
    return file == "response.md" && folder.starts_with(folderPrefix) &&
           text::hasMoreGraphemesThan(folder, text::graphemeCount(folderPrefix)) && parent == "tmp";
}

} // namespace morvane::ClaudeResponseFileRules
