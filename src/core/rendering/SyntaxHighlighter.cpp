/*
 * Cuts code into spans that tile it in order, by one of three routes: diffs go line by line, a
 * known syntax goes through a Tokenizer, and the rest becomes one plain span. The tokenizer
 * repeats step(), which classifies what starts at a position and returns where the next step
 * begins. Classified text goes out through emit(), which first flushes the plain text pending
 * before it; text that no rule claims is only stepped over, and run() flushes what remains at the
 * end.
 */
#include "core/rendering/SyntaxHighlighter.hpp"

#include "core/rendering/LanguageSyntax.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::SyntaxHighlighter {
namespace {

// Walks code by user-perceived characters. Every position it hands out is the start of
// one; a CR LF pair is a single character and therefore no line feed.
class Tokenizer {
public:
    // The flags are also read at the end of the code, when a marker finishes there, so they need
    // an entry past the last byte. The syntax is held by reference and must outlive the tokenizer.
    Tokenizer(std::string_view code, const LanguageSyntax &syntax)
        : m_code(code), m_syntax(syntax), m_boundary(text::graphemeBoundaryFlags(code))
    {
    }

    // Good for one call: the spans are moved out and the pending start is left at the end of the
    // code.
    std::vector<CodeSpan> run()
    {
        std::size_t p = 0;
        while (p < m_code.size()) {
            p = step(p);
        }
        flush(m_code.size());
        return std::move(m_spans);
    }

private:
    std::size_t step(std::size_t p)
    {
        // Comments are tried before strings and words, so a marker wins over other readings of the
        // same character. A line comment stops before its line feed, which joins the plain run.
        for (const auto &marker : m_syntax.lineComments) {
            if (startsWith(p, marker)) {
                const std::size_t end = nextLineFeed(p);
                emit(p, end, CodeToken::comment);
                return end;
            }
        }
        if (const auto &block = m_syntax.blockComment; block && startsWith(p, block->open)) {
            const std::size_t end = blockCommentEnd(p + block->open.size(), block->close);
            emit(p, end, CodeToken::comment);
            return end;
        }
        const std::size_t afterFirst = next(p);
        // Only a character of a single byte can open a string, so a quote carrying a combining
        // mark does not.
        if (afterFirst == p + 1) {
            for (const char delimiter : m_syntax.stringDelimiters) {
                if (m_code[p] == delimiter) {
                    const std::size_t end = stringEnd(afterFirst, delimiter);
                    emit(p, end, CodeToken::string);
                    return end;
                }
            }
        }
        if (isWordStart(p)) {
            std::size_t end = afterFirst;
            while (end < m_code.size() && isWordContinuation(end)) {
                end = next(end);
            }
            const std::string_view word = m_code.substr(p, end - p);
            // Keywords come first, so a capitalised keyword is not taken for a type. Otherwise the
            // first scalar alone decides: Foo becomes a type, _Foo stays plain.
            if (isKeyword(word)) {
                emit(p, end, CodeToken::keyword);
            } else if (text::isUppercase(firstScalar(p))) {
                emit(p, end, CodeToken::type);
            }
            // Otherwise the word stays in the pending plain run.
            return end;
        }
        if (isNumberAt(p)) {
            std::size_t end = afterFirst;
            // Letters end the run: 1_000.5 is one number, while 0x1F gives the number 0 and then
            // the word x1F.
            while (end < m_code.size() &&
                   (isNumberAt(end) || isSingle(end, '.') || isSingle(end, '_'))) {
                end = next(end);
            }
            emit(p, end, CodeToken::number);
            return end;
        }
        return afterFirst;
    }

    // The start of the character after the one at p.
    std::size_t next(std::size_t p) const
    {
        ++p;
        while (p < m_code.size() && !m_boundary[p]) {
            ++p;
        }
        return p;
    }

    char32_t firstScalar(std::size_t p) const { return text::decodeScalar(m_code, p).scalar; }

    // The character at p is exactly this one ASCII character.
    bool isSingle(std::size_t p, char c) const { return m_code[p] == c && next(p) == p + 1; }

    bool isLineFeed(std::size_t p) const { return m_code[p] == '\n' && m_boundary[p]; }

    // The rest from p begins with the marker as whole characters.
    bool startsWith(std::size_t p, std::string_view marker) const
    {
        // The flag behind the marker refuses a match whose last character runs on, as when a
        // combining mark follows it.
        return !marker.empty() && m_code[p] == marker.front() &&
               m_code.substr(p).starts_with(marker) && m_boundary[p + marker.size()];
    }

    std::size_t nextLineFeed(std::size_t p) const
    {
        for (std::size_t q = m_code.find('\n', p); q != std::string_view::npos;
             q = m_code.find('\n', q + 1)) {
            if (m_boundary[q]) {
                return q;
            }
        }
        return m_code.size();
    }

    std::size_t blockCommentEnd(std::size_t from, std::string_view close) const
    {
        for (std::size_t q = m_code.find(close, from); q != std::string_view::npos;
             q = m_code.find(close, q + 1)) {
            if (m_boundary[q] && m_boundary[q + close.size()]) {
                return q + close.size();
            }
        }
        return m_code.size();
    }

    std::size_t stringEnd(std::size_t q, char delimiter) const
    {
        while (q < m_code.size()) {
            // A backslash takes the next character with it, be it a delimiter or a line feed: for
            // "a\"b" at position 0, the scan passes the inner quote and returns 6, just past the
            // closing one.
            if (isSingle(q, '\\')) {
                q = next(q);
                if (q < m_code.size()) {
                    q = next(q);
                }
                continue;
            }
            if (isSingle(q, delimiter)) {
                return q + 1;
            }
            // An unclosed string ends before the line feed, so it cannot swallow the lines that
            // follow.
            if (isLineFeed(q)) {
                return q;
            }
            q = next(q);
        }
        return q;
    }

    // A character is a letter or a number by its first scalar.
    bool isLetterAt(std::size_t p) const { return text::isLetter(firstScalar(p)); }
    bool isNumberAt(std::size_t p) const { return text::isNumber(firstScalar(p)); }

    bool isWordStart(std::size_t p) const
    {
        return isSingle(p, '_') || isSingle(p, '$') || isLetterAt(p);
    }

    bool isWordContinuation(std::size_t p) const
    {
        return isSingle(p, '_') || isSingle(p, '$') || isLetterAt(p) || isNumberAt(p);
    }

    bool isKeyword(std::string_view word)
    {
        const auto &keywords = m_syntax.keywords;
        // The exact spelling is tried first because entries with capitals in the set can match
        // only this way; the second lookup uses a lower-cased word.
        if (keywords.find(word) != keywords.end()) {
            return true;
        }
        // Most words are ASCII: lower-case them in place of a full case mapping, and
        // skip the second lookup when lower-casing changes nothing.
        bool ascii = true;
        bool hasUpper = false;
        for (const char c : word) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            hasUpper = hasUpper || (c >= 'A' && c <= 'Z');
        }
        if (ascii) {
            if (!hasUpper) {
                return false;
            }
            m_lowered.assign(word);
            for (char &c : m_lowered) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        } else {
            m_lowered = text::lowercased(word);
        }
        return keywords.find(std::string_view(m_lowered)) != keywords.end();
    }

    void flush(std::size_t until)
    {
        // Nothing is pending when two classified runs touch, and no empty plain span goes between
        // them.
        if (until > m_plainStart) {
            m_spans.push_back(
                {std::string(m_code.substr(m_plainStart, until - m_plainStart)), CodeToken::plain});
        }
        m_plainStart = until;
    }

    void emit(std::size_t start, std::size_t end, CodeToken token)
    {
        // Flushing first keeps the spans in the order of the code; moving the pending start to the
        // end keeps this text from going out again as plain.
        flush(start);
        m_spans.push_back({std::string(m_code.substr(start, end - start)), token});
        m_plainStart = end;
    }

    std::string_view m_code;
    const LanguageSyntax &m_syntax;
    std::vector<bool> m_boundary;
    std::vector<CodeSpan> m_spans;
    // Unclassified text always forms one contiguous run, so the pending plain buffer is
    // just where that run began.
    std::size_t m_plainStart = 0;
    std::string m_lowered; // reused for keyword lookups
};

CodeToken diffToken(std::string_view line)
{
    // The longer prefixes must be tested before the single signs, or a +++ line would count as
    // added and a --- line as removed.
    if (line.starts_with("+++") || line.starts_with("---") || line.starts_with("@@") ||
        line.starts_with("diff ")) {
        return CodeToken::meta;
    }
    if (line.starts_with("+")) {
        return CodeToken::added;
    }
    if (line.starts_with("-")) {
        return CodeToken::removed;
    }
    return CodeToken::plain;
}

// For "a\n+b" the spans are "a" as plain and "\n+b" as added: the token is judged from the line
// without the line feed in front. Empty code still gives one empty plain span.
std::vector<CodeSpan> diffSpans(std::string_view code)
{
    std::vector<CodeSpan> spans;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = code.find('\n', start);
        const std::string_view line = code.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Each line feed travels at the start of the span of the line it begins.
        const std::size_t spanStart = start == 0 ? 0 : start - 1;
        const std::size_t spanEnd = start + line.size();
        spans.push_back(
            {std::string(code.substr(spanStart, spanEnd - spanStart)), diffToken(line)});
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return spans;
}

} // namespace

std::vector<CodeSpan> spans(std::string_view code, std::optional<std::string_view> language)
{
    if (language) {
        const std::string lowered = text::lowercased(*language);
        if (lowered == "diff" || lowered == "patch") {
            return diffSpans(code);
        }
    }
    if (const LanguageSyntax *syntax = LanguageSyntax::named(language)) {
        return Tokenizer(code, *syntax).run();
    }
    return {CodeSpan{std::string(code), CodeToken::plain}};
}

} // namespace morvane::SyntaxHighlighter
