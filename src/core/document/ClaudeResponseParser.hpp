#pragma once

#include <cstddef>
#include <string_view>

#include "core/document/ClaudeDocument.hpp"

namespace morvane::ClaudeResponseParser {

// The document a Markdown text describes. An empty or blank text gives the empty
// document. Never fails; safe on any thread.
ClaudeDocument parse(std::string_view markdown);

// Text is parsed in pieces of about this many bytes (see `MarkdownTree::parseInPieces`).
inline constexpr std::size_t defaultPieceBytes = 64 * 1024;

// The same document, parsed in pieces of about `pieceBytes`: the same for any size.
ClaudeDocument parseInPieces(std::string_view markdown, std::size_t pieceBytes);

// Where the opening of a long text ends, for showing its start while the whole is parsed:
// at or after `bytes`, before a heading (or failing that a line of prose) that follows a
// blank line outside fenced code, so that the blocks parsed from the opening are those of
// the whole text but for the last. The text's size when no such place follows `bytes`.
// Only a reference link whose definition lies further on reads differently in the opening.
std::size_t openingEnd(std::string_view markdown, std::size_t bytes);

} // namespace morvane::ClaudeResponseParser
