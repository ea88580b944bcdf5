/*
 * Reads JSON text by recursive descent, with one scanner object whose byte index moves forward
 * through the input. The value parser looks at the next byte and hands over to the object, array,
 * string, word or number parser, each of which leaves the index just behind what it consumed.
 * Containers call back into the value parser with their own depth, which is how nesting is
 * limited. The first violation throws with a reason and an offset, so a caller gets a complete
 * tree or none.
 */
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"

#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"

namespace morvane {

std::string ClaudeSettingsJSONError::description() const
{
    return reason + " at byte " + std::to_string(byteOffset);
}

namespace ClaudeSettingsJSONParser {
namespace {

// Holds a view of the input, so the bytes must outlive the scanner. Methods that look at the
// current byte without a check rely on their caller having ruled out the end of input.
class Scanner {
public:
    explicit Scanner(std::string_view bytes) : m_bytes(bytes) {}

    // Exactly one value may stand in the text, with whitespace around it. Empty text fails as an
    // unexpected end at byte 0, and "1 2" fails at byte 2 as trailing content.
    ClaudeSettingsJSON parseDocument()
    {
        skipWhitespace();
        auto value = parseValue(0);
        skipWhitespace();
        if (!atEnd()) {
            fail("unexpected trailing content", m_index);
        }
        return value;
    }

private:
    // Does not return, which is why callers need no return statement or error check after it.
    [[noreturn]] static void fail(std::string reason, std::size_t offset)
    {
        throw Failure<ClaudeSettingsJSONError>(
            ClaudeSettingsJSONError{std::move(reason), static_cast<std::int64_t>(offset)});
    }

    bool atEnd() const { return m_index >= m_bytes.size(); }
    char current() const { return m_bytes[m_index]; }

    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = current();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_index;
        }
    }

    // Expects leading whitespace to be skipped already. The depth is that of the enclosing
    // container, 0 for the root, so a root array is parsed at depth 1 and scalars do not add to
    // it.
    ClaudeSettingsJSON parseValue(int depth)
    {
        if (atEnd()) {
            fail("unexpected end of input", m_index);
        }
        switch (current()) {
        case '"':
            return ClaudeSettingsJSON::string(parseString());
        case '[':
            return parseArray(depth + 1);
        case '{':
            return parseObject(depth + 1);
        case 't':
            expect("true");
            return ClaudeSettingsJSON::boolean(true);
        case 'f':
            expect("false");
            return ClaudeSettingsJSON::boolean(false);
        case 'n':
            expect("null");
            return ClaudeSettingsJSON::null();
        default:
            // Any byte that starts no other value also lands here, and the number parser refuses
            // it with "expected a digit".
            return parseNumber();
        }
    }

    void checkDepth(int depth) const
    {
        // The limit itself is allowed: 512 nested containers pass and the 513th fails. The check
        // runs before the bracket is consumed, so the offset points at that bracket.
        if (depth > maximumDepth) {
            fail("nesting deeper than " + std::to_string(maximumDepth) + " levels", m_index);
        }
    }

    ClaudeSettingsJSON parseObject(int depth)
    {
        checkDepth(depth);
        ++m_index;
        ClaudeSettingsObject object;
        skipWhitespace();
        // An empty object is accepted here and nowhere later, so a "}" straight after a comma is
        // refused as a missing key.
        if (!atEnd() && current() == '}') {
            ++m_index;
            return ClaudeSettingsJSON::object(std::move(object));
        }
        skipWhitespace();
        for (;;) {
            if (atEnd() || current() != '"') {
                fail("expected a key", m_index);
            }
            auto key = parseString();
            // Must come before the value is stored, because set would silently replace the earlier
            // one. The lookup compares composed names, so two canonically equivalent spellings
            // count as duplicates too.
            if (object.contains(key)) {
                fail("duplicate key " + ClaudeSettingsJSON::quoted(key), m_index);
            }
            skipWhitespace();
            if (atEnd() || current() != ':') {
                fail("expected ':'", m_index);
            }
            ++m_index;
            skipWhitespace();
            // Passes this object's own depth; the value parser adds one if the member is itself a
            // container.
            auto value = parseValue(depth);
            object.set(key, std::move(value));
            skipWhitespace();
            if (atEnd()) {
                fail("expected ',' or '}'", m_index);
            }
            if (current() == ',') {
                ++m_index;
                skipWhitespace();
                if (atEnd()) {
                    fail("expected a key", m_index);
                }
                continue;
            }
            if (current() == '}') {
                ++m_index;
                return ClaudeSettingsJSON::object(std::move(object));
            }
            fail("expected ',' or '}'", m_index);
        }
    }

    ClaudeSettingsJSON parseArray(int depth)
    {
        checkDepth(depth);
        ++m_index;
        std::vector<ClaudeSettingsJSON> items;
        skipWhitespace();
        // As with objects, "]" may follow directly just for an empty array. In "[1,]" the loop
        // asks for another value, and the "]" is refused as a missing digit.
        if (!atEnd() && current() == ']') {
            ++m_index;
            return ClaudeSettingsJSON::array(std::move(items));
        }
        skipWhitespace();
        for (;;) {
            items.push_back(parseValue(depth));
            skipWhitespace();
            if (atEnd()) {
                fail("expected ',' or ']'", m_index);
            }
            if (current() == ',') {
                ++m_index;
                skipWhitespace();
                continue;
            }
            if (current() == ']') {
                ++m_index;
                return ClaudeSettingsJSON::array(std::move(items));
            }
            fail("expected ',' or ']'", m_index);
        }
    }

    // Compares the whole word at once, and a word cut short by the end of input simply differs.
    // What follows is left to the caller: in "truex" the "x" is then refused as trailing content.
    void expect(std::string_view word)
    {
        if (m_bytes.substr(m_index, word.size()) != word) {
            fail("expected " + std::string(word), m_index);
        }
        m_index += word.size();
    }

    // Starts on the opening quotation mark and ends behind the closing one. Unescaped bytes are
    // copied in runs, and each escape ends one run and begins the next. Scanning byte by byte is
    // sound because a quotation mark or backslash never occurs inside a multi-byte UTF-8
    // character.
    std::string parseString()
    {
        ++m_index;
        std::string result;
        std::size_t runStart = m_index;
        // The raw bytes since the last escape, checked once as a whole.
        const auto flushLiteral = [&](std::size_t runEnd) {
            if (runEnd > runStart) {
                const auto run = m_bytes.substr(runStart, runEnd - runStart);
                if (!text::isValidUtf8(run)) {
                    fail("invalid UTF-8 in string", m_index);
                }
                result.append(run);
            }
        };
        while (!atEnd()) {
            const auto byte = static_cast<unsigned char>(current());
            ++m_index;
            if (byte == '"') {
                // The index has already moved past the quotation mark, so the run ends one byte
                // earlier. The same holds for the backslash below.
                flushLiteral(m_index - 1);
                return result;
            }
            if (byte == '\\') {
                flushLiteral(m_index - 1);
                if (atEnd()) {
                    fail("unterminated escape", m_index);
                }
                const char escaped = current();
                ++m_index;
                switch (escaped) {
                case '"':
                case '/':
                case '\\':
                    result.push_back(escaped);
                    break;
                case 'b':
                    result.push_back('\b');
                    break;
                case 'f':
                    result.push_back('\f');
                    break;
                case 'n':
                    result.push_back('\n');
                    break;
                case 'r':
                    result.push_back('\r');
                    break;
                case 't':
                    result.push_back('\t');
                    break;
                case 'u':
                    text::appendScalar(result, parseUnicodeEscape());
                    break;
                default:
                    fail("unknown escape", m_index);
                }
                runStart = m_index;
                continue;
            }
            if (byte < 0x20) {
                fail("unescaped control character", m_index);
            }
        }
        fail("unterminated string", m_index);
    }

    char32_t parseUnicodeEscape()
    {
        const char32_t first = parseHexQuad();
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (atEnd() || current() != '\\') {
                fail("lone high surrogate", m_index);
            }
            ++m_index;
            if (atEnd() || current() != 'u') {
                fail("lone high surrogate", m_index);
            }
            ++m_index;
            const char32_t second = parseHexQuad();
            if (second < 0xDC00 || second > 0xDFFF) {
                fail("invalid surrogate pair", m_index);
            }
            return 0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00);
        }
        // A low surrogate with no high one before it is not a Unicode scalar and has no valid
        // UTF-8 form.
        if (first >= 0xDC00 && first <= 0xDFFF) {
            fail("invalid scalar", m_index);
        }
        return first;
    }

    // Takes exactly four digits, so the value cannot exceed 0xFFFF. For "00e9" it goes 0, 0, 14
    // and then 14 * 16 + 9 = 233.
    char32_t parseHexQuad()
    {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (atEnd()) {
                fail("expected four hex digits", m_index);
            }
            const char c = current();
            char32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<char32_t>(c - 'A' + 10);
            } else {
                fail("expected four hex digits", m_index);
            }
            value = value * 16 + digit;
            ++m_index;
        }
        return value;
    }

    bool atDigit() const { return !atEnd() && current() >= '0' && current() <= '9'; }

    // Requires at least one digit, which is what refuses "-", "1." and "1e".
    void digits()
    {
        if (!atDigit()) {
            fail("expected a digit", m_index);
        }
        while (atDigit()) {
            ++m_index;
        }
    }

    // Checks the grammar but converts nothing: the result is the exact source slice, so 1.50e+3
    // keeps its zero and its sign, and large values lose no precision.
    ClaudeSettingsJSON parseNumber()
    {
        const std::size_t start = m_index;
        if (current() == '-') {
            ++m_index;
        }
        // Taken behind the sign, so that the zero test sees the first digit of "-012" as well.
        const std::size_t integerStart = m_index;
        digits();
        // Strict JSON: a zero is an integer part of its own ("012" is not a number), so
        // such a literal is refused rather than kept and written back.
        if (m_bytes[integerStart] == '0' && m_index - integerStart > 1) {
            fail("leading zero in a number", integerStart + 1);
        }
        if (!atEnd() && current() == '.') {
            ++m_index;
            digits();
        }
        if (!atEnd() && (current() == 'e' || current() == 'E')) {
            ++m_index;
            if (!atEnd() && (current() == '+' || current() == '-')) {
                ++m_index;
            }
            digits();
        }
        return ClaudeSettingsJSON::number(std::string(m_bytes.substr(start, m_index - start)));
    }

    std::string_view m_bytes;
    std::size_t m_index = 0;
};

} // namespace

// The returned tree owns its strings, so the text may be released once this returns.
ClaudeSettingsJSON parse(std::string_view text)
{
    return Scanner(text).parseDocument();
}

} // namespace ClaudeSettingsJSONParser
} // namespace morvane
