#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/parsing/TerminalCleanupOptions.hpp"

namespace morvane {

// Turns an accepted capture into a new clip and builds the text by which search finds
// a clip.
namespace ClipFactory {

// A new clip: classified, hashed and checked for secrets on the raw text; only the
// normalised text is cleaned, with the switches the format allows.
ClipboardItem makeItem(const ClipCapture &capture, const TerminalCleanupOptions &cleanup);
// The same, with the secret check's verdict on the raw text already at hand (from the
// capture policy, which ran it to accept the capture).
ClipboardItem makeItem(const ClipCapture &capture, const TerminalCleanupOptions &cleanup,
                       bool isSensitive);

// Lower-cased lines: the title, the source application (empty when absent), the
// format's title, the first 12,000 characters of the cleaned text, and the file
// paths, file names, branches and commit hashes found in those characters.
std::string searchText(std::string_view title, const ClipboardItem &item);

// The file paths, branches and commit hashes among the first 600 lines, each path or
// branch also by its last segment; without duplicates.
std::vector<std::string> identifiers(std::string_view text);

// The clean-up switches used for a format: prose and terminal output get all of them
// (plain text keeps its line breaks), everything structured only loses escapes.
TerminalCleanupOptions maskedOptions(const TerminalCleanupOptions &cleanup, ContentFormat format);

} // namespace ClipFactory
} // namespace morvane
