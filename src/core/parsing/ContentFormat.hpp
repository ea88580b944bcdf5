#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// What kind of text a clip or file holds. The declaration order is the order of every
// list of formats and the tag of the clean-up mask.
enum class ContentFormat {
    plainText,
    markdown,
    claudeResponse,
    sourceCode,
    shellOutput,
    diff,
    json,
    url,
    image,
};

template <>
struct RawEnumTraits<ContentFormat> {
    static constexpr std::array cases{
        std::pair{ContentFormat::plainText, std::string_view("plainText")},
        std::pair{ContentFormat::markdown, std::string_view("markdown")},
        std::pair{ContentFormat::claudeResponse, std::string_view("claudeResponse")},
        std::pair{ContentFormat::sourceCode, std::string_view("sourceCode")},
        std::pair{ContentFormat::shellOutput, std::string_view("shellOutput")},
        std::pair{ContentFormat::diff, std::string_view("diff")},
        std::pair{ContentFormat::json, std::string_view("json")},
        std::pair{ContentFormat::url, std::string_view("url")},
        std::pair{ContentFormat::image, std::string_view("image")},
    };
};

// The integer tag of a format (its declaration index).
constexpr int tag(ContentFormat format)
{
    return static_cast<int>(format);
}

// True for plain text, Markdown and Claude responses.
constexpr bool isProse(ContentFormat format)
{
    return tag(format) < 3;
}

// The user-visible name of the format.
std::string_view title(ContentFormat format);
// The symbol drawn beside the title in the format menu.
std::string_view symbolName(ContentFormat format);

// How a document view shows a text. Held in memory only.
enum class DisplayMode {
    document,
    text,
    raw,
};

template <>
struct RawEnumTraits<DisplayMode> {
    static constexpr std::array cases{
        std::pair{DisplayMode::document, std::string_view("document")},
        std::pair{DisplayMode::text, std::string_view("text")},
        std::pair{DisplayMode::raw, std::string_view("raw")},
    };
};

// Side information the classifier takes with a text.
struct ClassificationHints {
    std::optional<std::string> sourceBundleIdentifier;
    bool cameFromClaudeCode = false;

    bool operator==(const ClassificationHints &) const = default;
};

} // namespace morvane
