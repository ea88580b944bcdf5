/*
 * Judges what kind of text a capture holds. classify tries the decisive tests in a fixed order,
 * from the capture's origin through image, URL, JSON and diff, and the first match wins; what is
 * left is decided by small point scores for Markdown, terminal output, code and developer reports.
 * The scorers come in pairs: the internal ones take lines already split, so classify splits the
 * text once, and the public ones split it themselves. One terminal table feeds both the identifier
 * set used for scoring and the lookup of paste keys.
 */
#include "core/parsing/ContentClassifier.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <vector>

#include "core/codable/Codable.hpp"
#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/parsing/SectionKind.hpp"
#include "core/parsing/UrlReference.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::ContentClassifier {
namespace {

using Lines = std::vector<std::string_view>;

constexpr std::size_t maximumURLLength = 2048;
constexpr std::size_t markdownLinkScanLength = 20'000;
constexpr std::size_t developerScoreLineLimit = 400;
constexpr std::size_t maximumTokenLength = 200;

constexpr std::array<std::string_view, 6> linkSchemes{"http", "https", "ftp",
                                                      "file", "ssh",   "mailto"};

// ❯ ➜ ⎿ ⏺ »
constexpr std::array<std::string_view, 5> promptGlyphs{"\u276F", "\u279C", "\u23BF", "\u23FA",
                                                       "\u00BB"};

constexpr std::array<std::string_view, 17> codeKeywords{
    "func ",    "function ", "class ",   "struct ",    "import ", "export ",
    "const ",   "let ",      "var ",     "def ",       "return ", "public ",
    "private ", "#include",  "package ", "interface ", "enum "};

bool contains(std::string_view text, std::string_view piece)
{
    return text.find(piece) != std::string_view::npos;
}

std::size_t countOf(std::string_view text, char c)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

bool startsWithAny(std::string_view text, std::span<const std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

// A line may count on both sides: the header pair "--- a/x" and "+++ b/x" gives two markers and
// two changes, which is enough. A list of "- " items makes changes but no markers, so it is not
// taken for a diff.
bool isDiff(const Lines &lines)
{
    int markers = 0;
    int changes = 0;
    for (const auto line : lines) {
        if (line.starts_with("diff --git ")) {
            return true;
        }
        if ((line.starts_with("@@ ") && contains(line, " @@")) || line.starts_with("+++ ") ||
            line.starts_with("--- ")) {
            ++markers;
        }
        if (line.starts_with('+') || line.starts_with('-')) {
            ++changes;
        }
    }
    return markers >= 2 && changes >= 2;
}

// Scores from 0 to 9. classify needs 2 to consider Markdown, so a heading or a code fence is
// enough alone, while the weaker signs give one point and need a second. List items and table rows
// are counted up to two, as more would not change the score.
int markdownScore(std::string_view text, const Lines &lines)
{
    bool heading = false;
    int listItems = 0;
    bool quote = false;
    int pipeLines = 0;
    for (const auto line : lines) {
        heading = heading || isATXHeading(line);
        if (listItems < 2 && isListItem(line)) {
            ++listItems;
        }
        // Trimmed at both ends: a ">" followed only by blanks quotes nothing.
        quote = quote || text::trimmedBlanks(line).starts_with("> ");
        if (pipeLines < 2 && countOf(line, '|') >= 2) {
            ++pipeLines;
        }
    }
    int score = 0;
    score += heading ? 2 : 0;
    score += (contains(text, "```") || contains(text, "~~~")) ? 2 : 0;
    score += listItems >= 2 ? 1 : 0;
    score += contains(text, "**") ? 1 : 0;
    score += quote ? 1 : 0;
    score += pipeLines >= 2 ? 1 : 0;
    score += containsMarkdownLink(text) ? 1 : 0;
    return score;
}

bool startsWithPromptGlyph(std::string_view line)
{
    const auto start = line.find_first_not_of(" \t");
    return start != std::string_view::npos && startsWithAny(line.substr(start), promptGlyphs);
}

// Gives 0, 2 or 4: one sign alone already reaches the 2 points classify asks for.
int terminalScore(std::string_view text, const Lines &lines)
{
    int score = 0;
    // ESC, or the one-scalar control sequence introducer U+009B.
    if (contains(text, "\x1B") || contains(text, "\xC2\x9B")) {
        score += 2;
    }
    if (std::any_of(lines.begin(), lines.end(), startsWithPromptGlyph)) {
        score += 2;
    }
    return score;
}

// Scores from 0 to 5, and classify asks for 3. The lines "const a = 1;" and "let b = 2;" give two
// points for keywords and one for semicolons, so they pass; one keyword line with a pair of braces
// gives 2 and stays plain text.
int codeScore(std::string_view text, const Lines &lines)
{
    int keywordLines = 0;
    int semicolonLines = 0;
    std::size_t indentedLines = 0;
    for (const auto line : lines) {
        const auto blankTrimmed = text::trimmedBlanks(line);
        if (keywordLines < 2 && startsWithAny(blankTrimmed, codeKeywords)) {
            ++keywordLines;
        }
        if (semicolonLines < 2 && blankTrimmed.ends_with(';')) {
            ++semicolonLines;
        }
        if (line.starts_with("    ") || line.starts_with('\t')) {
            ++indentedLines;
        }
    }
    int score = std::min(keywordLines, 2);
    if (countOf(text, '{') + countOf(text, '}') >= 2) {
        score += 1;
    }
    if (semicolonLines >= 2) {
        score += 1;
    }
    // At least a third of the lines, in whole numbers: 3 indented lines of 9 pass (9 >= 9), 3 of
    // 10 do not.
    if (lines.size() >= 3 && indentedLines * 3 >= lines.size()) {
        score += 1;
    }
    return score;
}

// True when a whitespace-separated token of the line names a developer identifier that
// marks a coding report: a path, a branch, a hash or a shell command.
bool lineNamesIdentifier(std::string_view line)
{
    bool found = false;
    text::forEachWhitespaceSeparated(line, [&](std::string_view piece) {
        const auto token = text::trimmed(text::strippedEdges(piece, "`*_(),.:;"));
        if (token.empty() || text::hasMoreGraphemesThan(token, maximumTokenLength)) {
            return true;
        }
        const auto kind = DeveloperIdentifier::kind(token);
        // A match has to end the walk, hence the false returned below: the next token would
        // overwrite found.
        found = kind && (DeveloperIdentifier::isBareTokenKind(*kind) ||
                         *kind == IdentifierKind::shellCommand);
        return !found;
    });
    return found;
}

// Scores from 0 to 6. The signs sought line by line come from the first 400 lines, while the fence
// is sought in the whole text. A flag is tested until it is set, which spares the matching on
// later lines.
int developerScore(std::string_view text, const Lines &lines, const ClassificationHints &hints)
{
    bool section = false;
    bool testResult = false;
    bool identifier = false;
    std::size_t backtickPairs = 0;
    const auto examined = std::min(lines.size(), developerScoreLineLimit);
    for (std::size_t i = 0; i < examined; ++i) {
        const auto line = lines[i];
        // Pairs are counted per line, so a lone backtick on each of two lines makes none. A fence
        // line of three backticks yields one pair: an opening and a closing fence give the point
        // for pairs and the point for the fence, which meets classify's 2.
        backtickPairs += countOf(line, '`') / 2;
        if (!section) {
            const auto first = line.find_first_not_of("#* \t");
            if (first != std::string_view::npos) {
                // A character outside the set was found, so last is at least first and the length
                // at least 1: "## **Tests**" leaves "Tests".
                const auto last = line.find_last_not_of("#* \t");
                section = detectSectionKind(line.substr(first, last - first + 1)).has_value();
            }
        }
        if (!testResult) {
            testResult = DeveloperIdentifier::testSummaryRange(line).has_value();
        }
        if (!identifier) {
            identifier = lineNamesIdentifier(line);
        }
    }
    int score = (section ? 1 : 0) + (testResult ? 1 : 0) + (identifier ? 1 : 0);
    score += backtickPairs >= 2 ? 1 : 0;
    // An origin in a terminal or an editor adds weight but cannot decide alone, as classify asks
    // for 2.
    if (hints.sourceBundleIdentifier &&
        (terminalBundleIdentifiers().contains(*hints.sourceBundleIdentifier) ||
         editorBundleIdentifiers().contains(*hints.sourceBundleIdentifier))) {
        score += 1;
    }
    score += contains(text, "```") ? 1 : 0;
    return score;
}

} // namespace

ContentFormat classify(std::string_view input, const ClassificationHints &hints)
{
    const auto text = text::trimmed(input);
    if (text.empty()) {
        return ContentFormat::plainText;
    }
    // A capture known to come from Claude Code keeps that format even when it is pure JSON or a
    // diff; blank text has already been called plain.
    if (hints.cameFromClaudeCode) {
        return ContentFormat::claudeResponse;
    }
    if (text.starts_with("data:image/")) {
        return ContentFormat::image;
    }
    if (isSingleURL(text)) {
        return ContentFormat::url;
    }
    if (isJSON(text)) {
        return ContentFormat::json;
    }
    const auto lines = text::lines(text);
    if (isDiff(lines)) {
        return ContentFormat::diff;
    }
    const int markdown = markdownScore(text, lines);
    const int terminal = terminalScore(text, lines);
    // Terminal signs win over weak Markdown: an escape sequence with one heading (2 and 2) is
    // shell output. From 3 Markdown points the text is judged as a document, even with a prompt
    // glyph in it.
    if (terminal >= 2 && markdown <= 2) {
        return ContentFormat::shellOutput;
    }
    if (markdown < 2) {
        return codeScore(text, lines) >= 3 ? ContentFormat::sourceCode : ContentFormat::plainText;
    }
    return developerScore(text, lines, hints) >= 2 ? ContentFormat::claudeResponse
                                                   : ContentFormat::markdown;
}

bool isSingleURL(std::string_view text)
{
    // Of the blanks, just newline and space are tested here, so the text must come trimmed: a link
    // with a trailing newline is refused.
    if (contains(text, "\n") || contains(text, " ") ||
        text::hasMoreGraphemesThan(text, maximumURLLength)) {
        return false;
    }
    const auto url = UrlReference::parse(text);
    if (!url || !url->scheme) {
        return false;
    }
    std::string scheme = *url->scheme;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (std::find(linkSchemes.begin(), linkSchemes.end(), scheme) == linkSchemes.end()) {
        return false;
    }
    // A mail address has no host and a file link may do without one; the other schemes are refused
    // when it is absent.
    if (scheme == "mailto" || url->host) {
        return true;
    }
    return scheme == "file";
}

bool isJSON(std::string_view text)
{
    // Looking at the outer brackets first spares the parser on ordinary prose and keeps bare
    // values such as 42 from counting as JSON. A mismatch such as [1} passes here and is refused
    // by the parser.
    if (text.empty() || (text.front() != '{' && text.front() != '[') ||
        (text.back() != '}' && text.back() != ']')) {
        return false;
    }
    // Validation only: no document is built, and the parser keeps its nesting on the heap.
    return Json::accept(text.begin(), text.end());
}

// Unlike classify, this function and the public scorers below do not trim the text first, so blank
// lines at its ends can shift a result, such as the share of indented lines in codeScore.
bool isDiff(std::string_view text)
{
    return isDiff(text::lines(text));
}

int markdownScore(std::string_view text)
{
    return markdownScore(text, text::lines(text));
}

int terminalScore(std::string_view text)
{
    return terminalScore(text, text::lines(text));
}

int codeScore(std::string_view text)
{
    return codeScore(text, text::lines(text));
}

int developerScore(std::string_view text, const ClassificationHints &hints)
{
    return developerScore(text, text::lines(text), hints);
}

bool isATXHeading(std::string_view line)
{
    const auto trimmedLine = text::trimmedBlanks(line);
    // find_first_not_of gives npos for a line of hashes alone; min turns that into the length, and
    // the empty rest then fails the test for a space. "## Title" passes, "#tag" and a run of seven
    // hashes do not.
    const auto hashes = std::min(trimmedLine.find_first_not_of('#'), trimmedLine.size());
    if (hashes < 1 || hashes > 6) {
        return false;
    }
    return trimmedLine.substr(hashes).starts_with(' ');
}

bool isListItem(std::string_view line)
{
    const auto item = text::trimmedBlanks(line);
    if (item.empty()) {
        return false;
    }
    // The space after the mark keeps "**bold**" and "-5" from being items.
    if (item.front() == '-' || item.front() == '*' || item.front() == '+') {
        return item.size() > 1 && item[1] == ' ';
    }
    // numbers counts characters and pos counts bytes, as a digit outside ASCII takes several
    // bytes. One to three digits are accepted: "12) b" is an item, "2024. b" is not.
    std::size_t numbers = 0;
    std::size_t pos = 0;
    while (pos < item.size()) {
        const auto character = text::characterAt(item, pos);
        if (!text::isNumber(character.first)) {
            break;
        }
        ++numbers;
        pos += character.length;
    }
    if (numbers < 1 || numbers > 3 || pos >= item.size()) {
        return false;
    }
    if (item[pos] != '.' && item[pos] != ')') {
        return false;
    }
    return pos + 1 < item.size() && item[pos + 1] == ' ';
}

// Looks for "[", then "]", then "(" with no space after the closing bracket: "[a](b)" matches,
// "[a] (b)" does not. Going byte by byte works because these ASCII characters cannot occur inside
// a multi-byte UTF-8 character.
bool containsMarkdownLink(std::string_view text)
{
    const auto scanned = text::graphemePrefix(text, markdownLinkScanLength);
    bool opened = false;
    bool closed = false;
    for (const char c : scanned) {
        switch (c) {
        case '[':
            opened = true;
            break;
        case ']':
            closed = closed || opened;
            break;
        case ' ':
            closed = false;
            break;
        case '(':
            if (closed) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

namespace {

struct TerminalEntry {
    std::string_view identifier;
    TerminalPasteKey key;
};

// Terminals by the names the desktop gives them: bundle identifiers, desktop-entry ids,
// GTK application ids and X11 window classes (the class part of WM_CLASS, and the instance
// part where the class alone is ambiguous). Each pastes the clipboard with its own key:
// Ctrl+Shift+V almost everywhere; xterm and the rxvt family bind no key to the clipboard
// and paste the primary selection on Shift+Insert.
constexpr auto controlShiftV = TerminalPasteKey::controlShiftV;
constexpr auto shiftInsert = TerminalPasteKey::shiftInsert;
// A new row reaches both lookups below. The identifier set compares case and the key lookup does
// not, so a terminal known by two spellings needs a row for each to count in developerScore.
constexpr TerminalEntry terminalTable[] = {
    {"com.apple.Terminal", controlShiftV},
    {"com.googlecode.iterm2", controlShiftV},
    {"com.mitchellh.ghostty", controlShiftV},
    {"net.kovidgoyal.kitty", controlShiftV},
    {"co.zeit.hyper", controlShiftV},
    {"dev.warp.Warp-Stable", controlShiftV},
    {"com.github.wez.wezterm", controlShiftV},
    {"org.alacritty", controlShiftV},
    // The same terminals on Linux, and the desktops' own ones.
    {"org.gnome.Terminal", controlShiftV},
    {"Gnome-terminal", controlShiftV},
    {"gnome-terminal-server", controlShiftV},
    {"org.gnome.Console", controlShiftV},
    {"org.gnome.Ptyxis", controlShiftV},
    {"org.kde.konsole", controlShiftV},
    {"konsole", controlShiftV},
    {"kitty", controlShiftV},
    {"org.wezfurlong.wezterm", controlShiftV},
    {"Alacritty", controlShiftV},
    {"hyper", controlShiftV},
    {"dev.warp.Warp", controlShiftV},
    {"xfce4-terminal", controlShiftV},
    {"Xfce4-terminal", controlShiftV},
    {"org.xfce.terminal", controlShiftV},
    {"com.gexperts.Tilix", controlShiftV},
    {"Tilix", controlShiftV},
    {"terminator", controlShiftV},
    {"Terminator", controlShiftV},
    {"st-256color", controlShiftV},
    {"st", controlShiftV},
    {"mate-terminal", controlShiftV},
    {"Mate-terminal", controlShiftV},
    {"lxterminal", controlShiftV},
    {"Lxterminal", controlShiftV},
    {"qterminal", controlShiftV},
    {"terminology", controlShiftV},
    {"Sakura", controlShiftV},
    {"Guake", controlShiftV},
    {"foot", controlShiftV},
    {"XTerm", shiftInsert},
    {"UXTerm", shiftInsert},
    {"debian-xterm", shiftInsert},
    {"debian-uxterm", shiftInsert},
    {"URxvt", shiftInsert},
    {"rxvt-unicode", shiftInsert},
    {"Rxvt", shiftInsert},
};

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (auto &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

// Built on the first call and shared from then on. std::less<> allows a lookup by string_view
// without building a string.
const std::set<std::string, std::less<>> &terminalBundleIdentifiers()
{
    static const std::set<std::string, std::less<>> identifiers = [] {
        std::set<std::string, std::less<>> all;
        for (const auto &entry : terminalTable) {
            all.emplace(entry.identifier);
        }
        return all;
    }();
    return identifiers;
}

std::optional<TerminalPasteKey> terminalPasteKey(std::string_view identifier)
{
    static const std::map<std::string, TerminalPasteKey, std::less<>> keys = [] {
        std::map<std::string, TerminalPasteKey, std::less<>> all;
        for (const auto &entry : terminalTable) {
            // emplace keeps the first row when two fold to the same name: "xfce4-terminal" and
            // "Xfce4-terminal" become one entry, so such rows must agree on the key.
            all.emplace(asciiLower(entry.identifier), entry.key);
        }
        return all;
    }();
    const auto found = keys.find(asciiLower(identifier));
    if (found == keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Compared with case, unlike terminalPasteKey: "cursor" is found, "Cursor" is not.
const std::set<std::string, std::less<>> &editorBundleIdentifiers()
{
    static const std::set<std::string, std::less<>> identifiers{
        "com.microsoft.VSCode",
        "com.todesktop.230313mzl4w4u92",
        "com.apple.dt.Xcode",
        "com.sublimetext.4",
        "dev.zed.Zed",
        "com.jetbrains.intellij",
        // Desktop-entry ids of the same editors on Linux (packages and Flatpaks).
        "code",
        "com.visualstudio.code",
        "cursor",
        "sublime_text",
        "com.sublimetext.three",
        "jetbrains-idea",
        "jetbrains-idea-ce",
        "com.jetbrains.IntelliJ-IDEA-Ultimate",
        "com.jetbrains.IntelliJ-IDEA-Community",
    };
    return identifiers;
}

} // namespace morvane::ContentClassifier
