/*
 * Builds a clip from a capture and derives the lower-cased text that search runs on. makeItem
 * classifies the raw text first, because the format decides through maskedOptions which clean-up
 * may touch it; the raw text is kept unchanged beside the normalised one. searchText works from a
 * finished item: it cuts the normalised text to a bounded prefix and appends what identifiers
 * finds in it.
 */
#include "core/parsing/ClipFactory.hpp"

#include <unordered_set>

#include "core/clipboard/SensitiveContentDetector.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/parsing/TerminalTextNormalizer.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClipFactory {
namespace {

constexpr std::size_t searchedTextLength = 12'000;
constexpr std::size_t identifierLineLimit = 600;
constexpr std::size_t minimumIdentifierLength = 4;
constexpr std::size_t maximumIdentifierLength = 200;

constexpr std::string_view tokenEdges = "`*_(),.:;\"'[]";

} // namespace

TerminalCleanupOptions maskedOptions(const TerminalCleanupOptions &cleanup, ContentFormat format)
{
    switch (format) {
    case ContentFormat::markdown:
    case ContentFormat::claudeResponse:
    case ContentFormat::shellOutput:
        return cleanup;
    case ContentFormat::plainText: {
        auto masked = cleanup;
        // Joining lines would alter text whose breaks carry meaning, such as an address or a poem.
        masked.unwrapHardWrappedLines = false;
        return masked;
    }
    case ContentFormat::sourceCode:
    case ContentFormat::diff:
    case ContentFormat::json:
    case ContentFormat::url:
    case ContentFormat::image:
        break;
    }
    // Starts from a default set, not from the caller's: of the caller's choices just the escape
    // switch is carried over, so the others have no effect on code, diffs or JSON.
    TerminalCleanupOptions masked;
    masked.stripANSIEscapes = cleanup.stripANSIEscapes;
    masked.wrapColumnThreshold = 72;
    return masked;
}

ClipboardItem makeItem(const ClipCapture &capture, const TerminalCleanupOptions &cleanup)
{
    return makeItem(
        capture, cleanup,
        SensitiveContentDetector::reason(capture.rawText, capture.concealedByApp).has_value());
}

ClipboardItem makeItem(const ClipCapture &capture, const TerminalCleanupOptions &cleanup,
                       bool isSensitive)
{
    const ClassificationHints hints{capture.sourceBundleIdentifier, capture.cameFromClaudeCode};
    const auto format = ContentClassifier::classify(capture.rawText, hints);

    ClipboardItem item;
    item.id = Uuid::generate();
    item.rawText = capture.rawText;
    item.normalizedText =
        TerminalTextNormalizer::normalize(capture.rawText, maskedOptions(cleanup, format));
    item.detectedFormat = format;
    item.sourceApplicationName = capture.sourceApplicationName;
    item.sourceBundleIdentifier = capture.sourceBundleIdentifier;
    item.createdAt = capture.capturedAt;
    item.updatedAt = capture.capturedAt;
    // Hashed on the raw text, so the same content gets the same hash whatever the clean-up options
    // are.
    item.contentHash = ClipboardItem::hash(capture.rawText);
    item.isSensitive = isSensitive;
    return item;
}

std::vector<std::string> identifiers(std::string_view text)
{
    std::vector<std::string> found;
    // Holds views into text, which outlives the set; the strings returned are copies.
    std::unordered_set<std::string_view> seen;
    const auto add = [&](std::string_view identifier) {
        if (!seen.contains(identifier)) {
            seen.insert(identifier);
            found.emplace_back(identifier);
        }
    };
    std::size_t lineStart = 0;
    for (std::size_t line = 0; line < identifierLineLimit && lineStart <= text.size(); ++line) {
        const auto newline = text.find('\n', lineStart);
        const auto lineEnd = newline == std::string_view::npos ? text.size() : newline;
        text::forEachWhitespaceSeparated(
            text.substr(lineStart, lineEnd - lineStart), [&](std::string_view piece) {
                auto token = text::strippedEdges(piece, tokenEdges);
                // The byte count is the cheap test and comes first: a token under four bytes
                // cannot hold four characters. The grapheme counts then set the real range, 4 to
                // 200.
                if (token.size() < minimumIdentifierLength ||
                    !text::hasMoreGraphemesThan(token, minimumIdentifierLength - 1) ||
                    text::hasMoreGraphemesThan(token, maximumIdentifierLength)) {
                    return true;
                }
                token = text::trimmed(token);
                const auto kind = DeveloperIdentifier::kind(token);
                if (!kind || !DeveloperIdentifier::isBareTokenKind(*kind)) {
                    return true;
                }
                add(token);
                if (token.find('/') != std::string_view::npos) {
                    // Trailing slashes are left out of the last segment: src/core/ adds core, and
                    // src/Key.hpp adds Key.hpp. In core/ no earlier slash exists, and npos + 1
                    // wraps to 0, so the segment starts at the token's beginning.
                    const auto end = token.find_last_not_of('/');
                    const auto slash = token.rfind('/', end);
                    add(token.substr(slash + 1, end - slash));
                }
                return true;
            });
        // The last line has no newline; a text that ends in one gets a final empty line, which
        // adds nothing.
        if (newline == std::string_view::npos) {
            break;
        }
        lineStart = newline + 1;
    }
    return found;
}

std::string searchText(std::string_view title, const ClipboardItem &item)
{
    const auto searched = text::graphemePrefix(item.normalizedText, searchedTextLength);
    std::string joined;
    joined.reserve(title.size() + searched.size() + 256);
    joined.append(title);
    joined.push_back('\n');
    joined.append(item.sourceApplicationName.value_or(std::string()));
    joined.push_back('\n');
    joined.append(morvane::title(item.detectedFormat));
    joined.push_back('\n');
    joined.append(searched);
    for (const auto &identifier : identifiers(searched)) {
        joined.push_back('\n');
        joined.append(identifier);
    }
    // Lower-cased at the end, so that identifiers judges the tokens in their original case.
    return text::lowercased(joined);
}

} // namespace morvane::ClipFactory
