#include "core/text/Regex.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

namespace morvane::text {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

uint32_t icuFlags(unsigned flags)
{
    uint32_t out = 0;
    if (flags & Regex::CaseInsensitive) out |= UREGEX_CASE_INSENSITIVE;
    if (flags & Regex::Multiline) out |= UREGEX_MULTILINE;
    if (flags & Regex::DotAll) out |= UREGEX_DOTALL;
    if (flags & Regex::Extended) out |= UREGEX_COMMENTS;
    return out;
}

std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, unsigned flags,
                                                 std::string *error)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const auto source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(source, icuFlags(flags), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = std::string("invalid regular expression (") + u_errorName(status) + "): " +
                     std::string(pattern);
        }
        return nullptr;
    }
    return compiled;
}

// A matcher over one UTF-8 text; native indexes of a UTF-8 UText are byte offsets.
class Matcher {
public:
    Matcher(const icu::RegexPattern &pattern, std::string_view text)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        m_matcher.reset(pattern.matcher(status));
        if (U_FAILURE(status) || !m_matcher) {
            throw RegexError("cannot create a regular-expression matcher");
        }
        m_matcher->reset(m_text);
    }
    ~Matcher()
    {
        m_matcher.reset();
        utext_close(m_text);
    }
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;

    icu::RegexMatcher &operator*() { return *m_matcher; }
    icu::RegexMatcher *operator->() { return m_matcher.get(); }

    Regex::Match current()
    {
        UErrorCode status = U_ZERO_ERROR;
        Regex::Match match;
        match.whole = {static_cast<std::size_t>(m_matcher->start64(status)),
                       static_cast<std::size_t>(m_matcher->end64(status))};
        const int32_t groups = m_matcher->groupCount();
        match.groups.reserve(static_cast<std::size_t>(groups));
        for (int32_t g = 1; g <= groups; ++g) {
            const int64_t start = m_matcher->start64(g, status);
            if (start < 0) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(Regex::Range{static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(m_matcher->end64(g, status))});
            }
        }
        return match;
    }

private:
    UText *m_text = nullptr;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
};

} // namespace

Regex::Regex(std::string_view pattern, unsigned flags)
{
    std::string error;
    auto compiled = compile(pattern, flags, &error);
    if (!compiled) {
        throw RegexError(error);
    }
    m_compiled = std::make_shared<const Compiled>(Compiled{std::move(compiled)});
}

Regex::~Regex() = default;

std::optional<Regex> Regex::tryCompile(std::string_view pattern, unsigned flags)
{
    auto compiled = compile(pattern, flags, nullptr);
    if (!compiled) {
        return std::nullopt;
    }
    Regex regex;
    regex.m_compiled = std::make_shared<const Compiled>(Compiled{std::move(compiled)});
    return regex;
}

bool Regex::search(std::string_view text) const
{
    Matcher matcher(*m_compiled->pattern, text);
    return matcher->find();
}

bool Regex::fullMatch(std::string_view text) const
{
    Matcher matcher(*m_compiled->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    return matcher->matches(status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, std::size_t from) const
{
    if (from > text.size()) {
        return std::nullopt;
    }
    Matcher matcher(*m_compiled->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(static_cast<int64_t>(from), status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return matcher.current();
}

void Regex::forEachMatch(std::string_view text, const std::function<bool(const Match &)> &visit) const
{
    Matcher matcher(*m_compiled->pattern, text);
    while (matcher->find()) {
        if (!visit(matcher.current())) {
            return;
        }
    }
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const
{
    std::vector<Match> matches;
    forEachMatch(text, [&](const Match &m) {
        matches.push_back(m);
        return true;
    });
    return matches;
}

std::size_t Regex::countMatches(std::string_view text) const
{
    Matcher matcher(*m_compiled->pattern, text);
    std::size_t count = 0;
    while (matcher->find()) {
        ++count;
    }
    return count;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const
{
    Matcher matcher(*m_compiled->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    const auto replacementText = icu::UnicodeString::fromUTF8(
        icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size())));
    const icu::UnicodeString result = matcher->replaceAll(replacementText, status);
    if (U_FAILURE(status)) {
        throw RegexError("regular-expression replacement failed");
    }
    std::string out;
    result.toUTF8String(out);
    return out;
}

} // namespace morvane::text
