#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/parsing/ContentFormat.hpp"

namespace morvane {

// Decides which content format a copied text or a text file is: a fixed order of exact
// tests, then four small integer scores compared with fixed thresholds. Every scan is
// bounded or one pass over the lines, so a million-character copy classifies quickly.
namespace ContentClassifier {

ContentFormat classify(std::string_view text, const ClassificationHints &hints);

// The tests and scores behind `classify`, each over an already trimmed text.
bool isSingleURL(std::string_view text);
bool isJSON(std::string_view text);
bool isDiff(std::string_view text);
int markdownScore(std::string_view text);
int terminalScore(std::string_view text);
int codeScore(std::string_view text);
int developerScore(std::string_view text, const ClassificationHints &hints);

// Line and whole-text tests of the Markdown score; the title generator uses
// `isATXHeading` on its lines too.
bool isATXHeading(std::string_view line);
bool isListItem(std::string_view line);
bool containsMarkdownLink(std::string_view text);

// Application identifiers whose copies lean towards a coding assistant's report: the
// platform's bundle identifiers and the Linux desktop-entry ids, application ids and window
// classes of the same programs.
const std::set<std::string, std::less<>> &terminalBundleIdentifiers();
const std::set<std::string, std::less<>> &editorBundleIdentifiers();

// The key that pastes the clipboard into a terminal.
enum class TerminalPasteKey {
    controlShiftV,
    // Pastes the primary selection: whoever pastes sets it as well as the clipboard.
    shiftInsert,
};

// The paste key of the terminal an identifier names (a bundle identifier, desktop-entry id,
// application id or X11 window class, compared without regard to ASCII case); absent for
// anything that is not a known terminal.
std::optional<TerminalPasteKey> terminalPasteKey(std::string_view identifier);

} // namespace ContentClassifier
} // namespace morvane
