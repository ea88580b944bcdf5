#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/claude/narrative/ClaudeContextNarrative.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"

namespace morvane::ContextNarrativeValidator {

// The names a manifest makes known: whole paths with their folders and file names, the
// same paths made project-relative, tool and server names. A generated reference is
// trusted only when the vocabulary knows it.
class Vocabulary {
public:
    // `home`: the user's home folder, which a reference written "~/…" stands for; empty
    // leaves such references as they are.
    explicit Vocabulary(const ContextNarrativeManifest &manifest, std::string home = {});

    // Known when its normal form is a name, or the end of a known path after a "/".
    bool contains(std::string_view reference) const;

    // Lower case, every leading "./" and trailing "/" removed ("/" itself stays).
    static std::string normalize(std::string_view name);

    const std::unordered_set<std::string> &terms() const { return m_terms; }
    const std::vector<std::string> &paths() const { return m_paths; }

private:
    void add(std::string_view name);
    void addPath(const std::string &path);

    std::unordered_set<std::string> m_terms;
    std::vector<std::string> m_paths; // whole paths and folder prefixes
    // Every end of a known path that follows one of its "/": a lookup per reference,
    // whatever the number of paths.
    std::unordered_set<std::string> m_suffixes;
    std::string m_home;
};

// One reason a narrative may not be shown.
class Rejection {
public:
    enum class Case {
        unknownReference,
        missingRequiredKind,
        tooManyLines,
        repeatedKind,
        emptyText,
        overlongText,
        vagueHasNotSeen,
        lostWithoutCompaction,
    };

    // `reference`: as it was cut from the line (cleaned, not normalised).
    static Rejection unknownReference(ClaudeNarrativeKind kind, std::string reference)
    {
        Rejection r(Case::unknownReference, kind);
        r.m_reference = std::move(reference);
        return r;
    }
    static Rejection missingRequiredKind(ClaudeNarrativeKind kind)
    {
        return Rejection(Case::missingRequiredKind, kind);
    }
    static Rejection tooManyLines(std::int64_t count)
    {
        Rejection r(Case::tooManyLines);
        r.m_count = count;
        return r;
    }
    static Rejection repeatedKind(ClaudeNarrativeKind kind)
    {
        return Rejection(Case::repeatedKind, kind);
    }
    static Rejection emptyText(ClaudeNarrativeKind kind)
    {
        return Rejection(Case::emptyText, kind);
    }
    static Rejection overlongText(ClaudeNarrativeKind kind, std::int64_t characters)
    {
        Rejection r(Case::overlongText, kind);
        r.m_count = characters;
        return r;
    }
    static Rejection vagueHasNotSeen() { return Rejection(Case::vagueHasNotSeen); }
    static Rejection lostWithoutCompaction() { return Rejection(Case::lostWithoutCompaction); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The line kind of the cases that carry one; groundedIn otherwise.
    ClaudeNarrativeKind kind() const { return m_kind; }
    const std::string &reference() const { return m_reference; }
    // The line count of tooManyLines, the length of overlongText; 0 otherwise.
    std::int64_t count() const { return m_count; }

    bool operator==(const Rejection &) const = default;

private:
    explicit Rejection(Case c, ClaudeNarrativeKind kind = ClaudeNarrativeKind::groundedIn)
        : m_case(c), m_kind(kind)
    {
    }
    Case m_case;
    ClaudeNarrativeKind m_kind;
    std::string m_reference;
    std::int64_t m_count = 0;
};

// Either the lines, unchanged, or every reason found against them (never empty then).
struct Verdict {
    std::vector<ClaudeNarrativeLine> lines;
    std::vector<Rejection> rejections;

    static Verdict accepted(std::vector<ClaudeNarrativeLine> lines)
    {
        return {std::move(lines), {}};
    }
    static Verdict rejected(std::vector<Rejection> reasons) { return {{}, std::move(reasons)}; }
    bool isAccepted() const { return rejections.empty(); }

    bool operator==(const Verdict &) const = default;
};

// Most lines, most of one kind, longest text (in characters).
inline constexpr std::size_t maxLines = 6;
inline constexpr std::size_t maxLinesPerKind = 2;
inline constexpr std::size_t maxCharacters = 420;

// Holds the lines to the manifest: count, required and repeated kinds, empty and overlong
// texts, a lost line without a compaction, unknown references and a hasNotSeen line that
// names nothing known, in that order. `home` as for the vocabulary.
Verdict validate(const std::vector<ClaudeNarrativeLine> &lines,
                 const ContextNarrativeManifest &manifest, const std::string &home = {});

// The references a line makes: every code span (whatever its shape), then the plain words
// that look like paths, each cleaned; duplicates kept.
std::vector<std::string> references(std::string_view text);
// Without surrounding punctuation and a possessive "'s". The dot that opens a hidden name
// (".env", ".github/…") stays; a leading "./" goes.
std::string clean(std::string_view candidate);
// A word with a "/" (longer than "/"), or a name with a 2-to-5-letter extension whose stem is
// not only digits and dots.
bool isPathShaped(std::string_view word);

} // namespace morvane::ContextNarrativeValidator
