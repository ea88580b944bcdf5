/*
 * Checks generated narrative lines against the manifest and collects the reasons to refuse them.
 * validate builds a Vocabulary from the manifest, counts the lines by kind, then takes each text
 * in turn: references cuts out code spans and path-like words, clean strips their punctuation, and
 * the vocabulary is asked whether it knows them. Known names and references are both lowercased,
 * so letter case does not matter. The vocabulary is filled in its constructor and only read
 * afterwards.
 */
#include "core/claude/narrative/ContextNarrativeValidator.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "core/text/CharacterProperties.hpp"
#include "core/text/Split.hpp"
#include "core/text/Text.hpp"

namespace morvane::ContextNarrativeValidator {

namespace {

// Punctuation that wraps a reference in prose and is never part of it.
bool isStripped(char32_t c)
{
    static constexpr std::array<char32_t, 25> set{
        U'.',      U',',      U';',      U':',      U'!',      U'?', U'(',  U')',      U'[',
        U']',      U'{',      U'}',      U'<',      U'>',      U'"', U'\'', U'\u201C', U'\u201D',
        U'\u2018', U'\u2019', U'\u00AB', U'\u00BB', U'\u2026', U'*', U'_'};
    return std::find(set.begin(), set.end(), c) != set.end();
}

// The last scalar of the text.
char32_t lastScalar(std::string_view text)
{
    // The text must not be empty, or this index would wrap. UTF-8 continuation bytes have the form
    // 10xxxxxx, so stepping back over them lands on the first byte of the last scalar.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return text::decodeScalar(text, start).scalar;
}

// The text without the user-perceived characters at its end whose last scalar is stripped
// punctuation. The character boundaries are found once, so a run of any length costs one
// pass: a boundary before the end of a prefix is the same as in the whole text.
std::string_view withoutTrailingPunctuation(std::string_view text)
{
    if (text.empty() || !isStripped(lastScalar(text))) {
        return text;
    }
    const auto flags = text::graphemeBoundaryFlags(text);
    std::size_t end = text.size();
    while (end > 0 && isStripped(lastScalar(text.substr(0, end)))) {
        // Steps back to the start of the last character, so a base and its combining marks go
        // together and are never split.
        std::size_t start = end - 1;
        while (start > 0 && !flags[start]) {
            --start;
        }
        end = start;
    }
    return text.substr(0, end);
}

bool endsWithPossessive(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size()) {
        return false;
    }
    return text::lowercased(text.substr(text.size() - ending.size())) == ending;
}

} // namespace

Vocabulary::Vocabulary(const ContextNarrativeManifest &manifest, std::string home)
    : m_home(std::move(home))
{
    // Each name is known whole and, under the project folder, project-relative too.
    const auto addWithRelative = [&](const std::string &candidate) {
        add(candidate);
        const auto relative = ContextNarrativeManifest::relative(candidate, manifest.projectPath);
        if (relative != candidate) {
            add(relative);
        }
    };
    for (const auto &path : manifest.projectFiles) {
        addWithRelative(path);
    }
    for (const auto &instruction : manifest.instructions) {
        addWithRelative(instruction.path);
    }
    for (const auto &file : manifest.files) {
        addWithRelative(file.path);
    }
    for (const auto &skill : manifest.skills) {
        addWithRelative(skill);
    }
    for (const auto &memory : manifest.memoryFiles) {
        addWithRelative(memory);
    }
    if (!manifest.projectPath.empty()) {
        addWithRelative(manifest.projectPath);
    }
    // Tool and server names go in as single terms, only lowercased: they are not split at slashes
    // and add no folders or suffixes.
    for (const auto &tool : manifest.toolNames) {
        m_terms.insert(text::lowercased(tool));
    }
    for (const auto &server : manifest.mcpServers) {
        m_terms.insert(text::lowercased(server));
    }
}

std::string Vocabulary::normalize(std::string_view name)
{
    std::string out = text::lowercased(name);
    std::string_view view = out;
    while (view.starts_with("./")) {
        view.remove_prefix(2);
    }
    while (view.size() >= 2 && view.ends_with('/')) {
        view.remove_suffix(1);
    }
    return std::string(view);
}

// For "/u/p/a.c" the terms are the whole path, "a.c", "/u" and "/u/p". The whole path and both
// folders also go through addPath, which makes their endings known.
void Vocabulary::add(std::string_view name)
{
    const auto normal = normalize(name);
    if (normal.empty()) {
        return;
    }
    m_terms.insert(normal);
    addPath(normal);

    const auto pieces = text::nonEmptyPieces(normal, '/');
    if (pieces.empty()) {
        return;
    }
    m_terms.emplace(pieces.back());
    if (pieces.size() < 2) {
        return;
    }
    // The pieces carry no slashes, so the opening one is put back to keep the folders of an
    // absolute path absolute.
    std::string prefix = normal.starts_with('/') ? "/" : "";
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i > 0) {
            prefix += '/';
        }
        prefix += pieces[i];
        m_terms.insert(prefix);
        addPath(prefix);
    }
}

// "/u/p/a.c" yields the suffixes "u/p/a.c", "p/a.c" and "a.c". A suffix starts right after a
// slash, so a partial name such as ".c" does not become known.
void Vocabulary::addPath(const std::string &path)
{
    m_paths.push_back(path);
    for (auto slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (slash + 1 < path.size()) {
            m_suffixes.insert(path.substr(slash + 1));
        }
    }
}

bool Vocabulary::contains(std::string_view reference) const
{
    // The model writes the user's files as "~/…" as often as in full.
    std::string expanded;
    if (!m_home.empty() && reference.starts_with("~/")) {
        // Only the tilde is dropped, so with home "/u/p" the reference "~/a.c" becomes "/u/p/a.c".
        // From here on the reference is a view into expanded, which must therefore live outside
        // this block.
        expanded = m_home + std::string(reference.substr(1));
        reference = expanded;
    }
    const auto normal = normalize(reference);
    if (normal.empty()) {
        return false;
    }
    return m_terms.contains(normal) || m_suffixes.contains(normal);
}

std::string clean(std::string_view candidate)
{
    std::string_view text = text::trimmed(candidate);
    while (!text.empty()) {
        // This must come before the dot rule below, which would take the dot of "./src" for the
        // start of a name, since a slash is not stripped punctuation.
        if (text.starts_with("./")) {
            text.remove_prefix(2);
            continue;
        }
        const auto first = text::decodeScalar(text, 0);
        if (!isStripped(first.scalar)) {
            break;
        }
        // A dot that opens a name (".env", ".github/workflows") belongs to it.
        if (first.scalar == U'.' && text.size() > 1 &&
            !isStripped(text::decodeScalar(text, 1).scalar)) {
            break;
        }
        text.remove_prefix(text::graphemePrefix(text, 1).size());
    }
    text = withoutTrailingPunctuation(text);
    std::string out(text);
    // Possessives are tested once the trailing punctuation is gone, so "parser.cpp's." becomes
    // "parser.cpp's" and then "parser.cpp".
    if (endsWithPossessive(out, "'s")) {
        out.resize(out.size() - 2);
    }
    if (endsWithPossessive(out, "\u2019s")) {
        out.resize(out.size() - std::string_view("\u2019s").size());
    }
    return out;
}

bool isPathShaped(std::string_view word)
{
    // A slash is enough, so "and/or" in prose is a reference too and has to be known.
    if (word.find('/') != std::string_view::npos) {
        return text::hasMoreGraphemesThan(word, 1);
    }
    const auto dot = word.rfind('.');
    // A plain ".env" has its only dot at the start and is no path here; inside a code span it is
    // still a reference.
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    const auto extension = word.substr(dot + 1);
    const auto length = text::graphemeCount(extension);
    // The lower bound keeps out "e.g", whose extension is a single letter.
    if (length < 2 || length > 5) {
        return false;
    }
    for (std::size_t offset = 0; offset < extension.size();) {
        const auto character = text::characterAt(extension, offset);
        if (!text::isLetter(character.first)) {
            return false;
        }
        offset += character.length;
    }
    // For "3.5.rc" the extension is "rc" and the stem "3.5" holds only numbers and dots, so it is
    // not a path. "v3.rc" has a letter in its stem and passes.
    const auto stem = word.substr(0, dot);
    for (std::size_t offset = 0; offset < stem.size();) {
        const auto character = text::characterAt(stem, offset);
        if (character.first != U'.' && !text::isNumber(character.first)) {
            return true; // not a version number
        }
        offset += character.length;
    }
    return false;
}

std::vector<std::string> references(std::string_view text)
{
    std::vector<std::string> spans;
    std::string outside;
    std::string span;
    bool inSpan = false;
    // Each backtick switches between prose and span. The text of a closed span skips the shape
    // test that plain words must pass, so a bare name in backticks is checked as well.
    for (const char c : text) {
        if (c == '`') {
            if (inSpan) {
                if (auto cleaned = clean(span); !cleaned.empty()) {
                    spans.push_back(std::move(cleaned));
                }
                span.clear();
            }
            inSpan = !inSpan;
        } else if (inSpan) {
            span += c;
        } else {
            outside += c;
        }
    }
    // An unclosed span is prose after all.
    outside += span;

    std::vector<std::string> out = std::move(spans);
    text::forEachWhitespaceSeparated(outside, [&](std::string_view word) {
        if (auto cleaned = clean(word); !cleaned.empty() && isPathShaped(cleaned)) {
            out.push_back(std::move(cleaned));
        }
        return true;
    });
    return out;
}

Verdict validate(const std::vector<ClaudeNarrativeLine> &lines,
                 const ContextNarrativeManifest &manifest, const std::string &home)
{
    const Vocabulary vocabulary(manifest, home);
    std::vector<Rejection> out;

    if (lines.size() > maxLines) {
        out.push_back(Rejection::tooManyLines(static_cast<std::int64_t>(lines.size())));
    }
    std::map<ClaudeNarrativeKind, std::size_t> counts;
    for (const auto &line : lines) {
        ++counts[line.kind];
    }
    // Walks the enum's table rather than the counts, so a kind without lines is seen too; the
    // lookup gives it 0.
    for (const auto &[kind, name] : RawEnumTraits<ClaudeNarrativeKind>::cases) {
        const auto count = counts[kind];
        const bool required =
            kind == ClaudeNarrativeKind::groundedIn || kind == ClaudeNarrativeKind::hasRead;
        if (required && count == 0) {
            out.push_back(Rejection::missingRequiredKind(kind));
        }
        if (count > maxLinesPerKind) {
            out.push_back(Rejection::repeatedKind(kind));
        }
    }

    for (const auto &line : lines) {
        const auto text = text::trimmed(line.text);
        if (text.empty()) {
            out.push_back(Rejection::emptyText(line.kind));
            // An empty text gets this one refusal and none of the checks below.
            continue;
        }
        if (text::hasMoreGraphemesThan(text, maxCharacters)) {
            out.push_back(Rejection::overlongText(
                line.kind, static_cast<std::int64_t>(text::graphemeCount(text))));
        }
        if (line.kind == ClaudeNarrativeKind::lost && manifest.compactions.empty()) {
            out.push_back(Rejection::lostWithoutCompaction());
        }
        bool namesKnown = false;
        for (auto &reference : references(text)) {
            // One known name keeps a hasNotSeen line from being vague, though an unknown one
            // beside it still refuses the narrative. Such a line with only unknown names gets both
            // kinds of refusal.
            if (vocabulary.contains(reference)) {
                namesKnown = true;
            } else {
                out.push_back(Rejection::unknownReference(line.kind, std::move(reference)));
            }
        }
        if (line.kind == ClaudeNarrativeKind::hasNotSeen && !namesKnown) {
            out.push_back(Rejection::vagueHasNotSeen());
        }
    }

    // Reasons are gathered to the end instead of stopping at the first, so the caller receives
    // them together.
    if (!out.empty()) {
        return Verdict::rejected(std::move(out));
    }
    return Verdict::accepted(lines);
}

} // namespace morvane::ContextNarrativeValidator
