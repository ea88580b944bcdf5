#pragma once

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
// platform's bundle identifiers and the Linux desktop-entry ids of the same programs.
const std::set<std::string, std::less<>> &terminalBundleIdentifiers();
const std::set<std::string, std::less<>> &editorBundleIdentifiers();

} // namespace ContentClassifier
} // namespace morvane
