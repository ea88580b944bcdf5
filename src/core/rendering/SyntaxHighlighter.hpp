#pragma once

// A small pure highlighter that cuts the code of a fenced block into classified runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

enum class CodeToken {
    plain,
    keyword,
    string,
    comment,
    number,
    type,
    added,
    removed,
    meta,
};

struct CodeSpan {
    std::string text;
    CodeToken token = CodeToken::plain;

    bool operator==(const CodeSpan &) const = default;
};

namespace SyntaxHighlighter {

// The runs of the code for a fence's language tag. Joined in order, the texts give the
// code exactly. "diff" and "patch" are classified by line; a tag no syntax knows, or
// none, gives the whole code as one plain run.
std::vector<CodeSpan> spans(std::string_view code, std::optional<std::string_view> language);

} // namespace SyntaxHighlighter
} // namespace morvane
