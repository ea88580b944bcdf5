/*
 * Pins how a settings document is read, edited and written back, and how bad input is reported.
 * The helpers carry most tests: text is parsed into a value, the indent unit is detected from that
 * same text, and the value is written with it plus a final newline. A parse failure arrives as an
 * exception holding a reason and a byte offset, which one helper turns into an optional so that
 * tables of bad inputs can be compared. Parsing and writing are checked against each other, so a
 * change to number text, key order or escapes on either side shows up here.
 */
#include "core/claude/install/ClaudeSettingsJSON.hpp"
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/shared/Error.hpp"

namespace morvane::claude_settings_json_test {
namespace {

// Lets the parser's exception through, so input that was meant to be valid fails its test by
// throwing.
ClaudeSettingsJSON parsed(std::string_view text)
{
    return ClaudeSettingsJSONParser::parse(text);
}

// The text a settings file gets when the document is written back unchanged.
std::string rewritten(std::string_view text)
{
    // The indent must come from the source text, since the parsed value is written with whatever
    // unit it is handed. The writer ends at the last bracket, so the final newline is added here.
    return parsed(text).text(ClaudeSettingsJSON::detectIndent(text)) + "\n";
}

// An empty result means the text parsed. An exception of another type is not caught and fails the
// calling test.
std::optional<ClaudeSettingsJSONError> parseError(std::string_view text)
{
    try {
        ClaudeSettingsJSONParser::parse(text);
    } catch (const Failure<ClaudeSettingsJSONError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

TEST(ClaudeSettingsJSON, RealWorldSettingsComeBackByteForByte)
{
    // Written as Claude Code and most editors write it: every key order, number literal,
    // escape-free string and empty container must survive untouched.
    const std::string settings = R"json({
  "$schema": "https://json.schemastore.org/claude-code-settings.json",
  "model": "opus",
  "cleanupPeriodDays": 30,
  "env": {
    "MAX_THINKING_TOKENS": "31999",
    "BASH_DEFAULT_TIMEOUT_MS": "120000"
  },
  "permissions": {
    "allow": [
      "Bash(npm run lint)",
      "Read(~/.zshrc)"
    ],
    "deny": [],
    "additionalDirectories": [
      "../docs/"
    ]
  },
  "hooks": {
    "PostToolUse": [
      {
        "matcher": "Edit|Write",
        "hooks": [
          {
            "type": "command",
            "command": "npx prettier --write \"$CLAUDE_FILE_PATHS\"",
            "timeout": 1.50E+3
          }
        ]
      }
    ]
  },
  "statusLine": {
    "type": "command",
    "command": "~/.claude/statusline.sh",
    "padding": 0
  },
  "includeCoAuthoredBy": false,
  "feedbackSurveyState": {},
  "alwaysThinkingEnabled": null
}
)json";
    // Holds only if numbers are kept as text: 1.50E+3 read as a double would come back spelled
    // differently.
    EXPECT_EQ(rewritten(settings), settings);

    // The unit is one tab, repeated once per level, so the array elements at level three carry
    // three tabs.
    const std::string tabs = "{\n\t\"a\": {\n\t\t\"b\": [\n\t\t\t-0,\n\t\t\t0.07\n\t\t]\n\t}\n}\n";
    EXPECT_EQ(rewritten(tabs), tabs);
    const std::string fourSpaces = "{\n    \"env\": {\n        \"x\": \"y\"\n    }\n}\n";
    EXPECT_EQ(rewritten(fourSpaces), fourSpaces);
}

TEST(ClaudeSettingsJSON, WriterNormalisesLayoutEscapesAndLineEnds)
{
    const struct {
        std::string source;
        std::string written;
    } cases[] = {
        {"{}", "{}\n"},
        {"{ \"a\" : [ ] }", "{\n  \"a\": []\n}\n"},
        // CR LF and one-line files take two spaces and LF.
        {"{\r\n    \"a\": 1\r\n}\r\n", "{\n  \"a\": 1\n}\n"},
        {"{\"a\":{\"b\":{}}}", "{\n  \"a\": {\n    \"b\": {}\n  }\n}\n"},
        // Escapes come back in the writer's form.
        {R"({"s": "\u00e9\/\u2028\u001f\u001b\"\\\b\f\n\r\t"})",
         "{\n  \"s\": \"\xC3\xA9/\xE2\x80\xA8\\u001f\\u001b\\\"\\\\\\b\\f\\n\\r\\t\"\n}\n"},
        {"[1.50E+3, -0, 0.070, 2E-3, true, null]",
         "[\n  1.50E+3,\n  -0,\n  0.070,\n  2E-3,\n  true,\n  null\n]\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rewritten(c.source), c.written) << c.source;
    }
}

// The first line that has blanks followed by content decides, even if a later line is indented
// less: four spaces win over the two on the next line. Two spaces are the result when no line
// qualifies, as with one-line or empty text.
TEST(ClaudeSettingsJSON, DetectsTheIndentOfTheFirstIndentedLine)
{
    const struct {
        std::string text;
        std::string unit;
    } cases[] = {
        {"{\n\t\"a\": 1\n}", "\t"},
        {"{\n\n    \"a\": {\n  \"b\": 1\n}\n}", "    "},
        {"{\n  \t\"a\": 1\n}", "  "},
        {"{\n   \n  \"a\": 1\n}", "  "}, // a line of blanks only decides nothing
        {"{\n \n\t\"a\": 1\n}", "\t"},
        {"{\r\n    \"a\": 1\r\n}", "  "}, // CR LF does not split lines
        {"{\"a\": 1}", "  "},
        {"", "  "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeSettingsJSON::detectIndent(c.text), c.unit) << c.text;
    }
}

TEST(ClaudeSettingsJSON, ObjectsKeepKeyOrderThroughEdits)
{
    auto document = parsed(R"({"a": 1, "b": 2, "c": 3})");
    // A reference into the document, so the edits below show up in its text. The root has to be an
    // object.
    auto &object = *document.objectValue();
    // Setting an existing key replaces its value in place, a new key goes to the end, and removing
    // an absent key changes nothing. So a, b, c becomes b, c, d.
    object.set("b", ClaudeSettingsJSON::string("x"));
    object.set("d", ClaudeSettingsJSON::null());
    object.remove("a");
    object.remove("missing");
    EXPECT_EQ(document.text("  "), "{\n  \"b\": \"x\",\n  \"c\": 3,\n  \"d\": null\n}");
}

// Key order and number spelling both count: 1 differs from 1.0, and 1e2 from 100. Only whitespace
// and the choice between equivalent Unicode forms are ignored.
TEST(ClaudeSettingsJSON, EqualityIsStructuralWithLiteralNumbersAndCanonicalText)
{
    EXPECT_NE(parsed(R"({"a":1,"b":2})"), parsed(R"({"b":2,"a":1})"));
    EXPECT_NE(parsed(R"({"a":1})"), parsed(R"({"a":1.0})"));
    EXPECT_NE(parsed("[1e2]"), parsed("[100]"));
    EXPECT_NE(parsed("[true]"), parsed("[\"true\"]"));
    EXPECT_EQ(parsed(" {\"a\" : [null, false]} "), parsed("{\"a\":[null,false]}"));
    // A precomposed é and e with its combining accent are one text and one key.
    EXPECT_EQ(parsed("{\"caf\xC3\xA9\": \"\xC3\xA9\"}"),
              parsed("{\"cafe\xCC\x81\": \"e\xCC\x81\"}"));
    // Because the two spellings are one key, the second is a duplicate. The message quotes it as
    // written the second time, with the combining accent.
    EXPECT_EQ(parseError("{\"\xC3\xA9\": 1, \"e\xCC\x81\": 2}")->reason,
              "duplicate key \"e\xCC\x81\"");
}

TEST(ClaudeSettingsJSONParser, ReadsValuesAndKeepsNumberText)
{
    EXPECT_EQ(parsed(" 5 "), ClaudeSettingsJSON::number("5"));
    EXPECT_EQ(parsed("\"x\""), ClaudeSettingsJSON::string("x"));
    EXPECT_EQ(parsed("null"), ClaudeSettingsJSON::null());
    EXPECT_EQ(parsed("{ \n }"), ClaudeSettingsJSON::object({}));
    EXPECT_EQ(parsed("[\t]"), ClaudeSettingsJSON::array({}));
    // Each literal must come back character for character, including forms whose value would be
    // the same without the sign or exponent.
    for (const char *literal : {"0", "-0", "0.07", "-0e5", "1.5e+10", "2E-3", "10"}) {
        EXPECT_EQ(*parsed(literal).numberLiteral(), literal);
    }
    // The two halves combine to one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which
    // takes four bytes in UTF-8.
    EXPECT_EQ(*parsed(R"("\ud83d\ude00")").stringValue(), "\xF0\x9F\x98\x80");
    // The explicit length keeps the zero byte; a plain literal would end at it.
    EXPECT_EQ(*parsed(R"("a\u0000b")").stringValue(), std::string("a\0b", 3));
    // The same key in two objects is fine.
    EXPECT_NO_THROW(parsed(R"({"a": {"k": 1}, "b": {"k": 2}})"));
}

// Offsets count bytes from zero. A misspelled word is reported at its first letter, so [fals]
// gives 1, while a duplicate key is reported just past its closing quote, here at 25. A byte that
// can start no other value is taken as a number, which is why a byte order mark yields "expected a
// digit".
TEST(ClaudeSettingsJSONParser, ReportsEachReasonAtItsByte)
{
    // Inside strings the offset lies past the byte that exposed the error: a raw tab at byte 2
    // gives 3. Invalid UTF-8 surfaces only when a quote or backslash ends the run of plain bytes,
    // so a bad byte at 2 followed by the quote at 3 gives 4.
    const struct {
        std::string text;
        std::string reason;
        std::int64_t offset;
    } cases[] = {
        {"", "unexpected end of input", 0},
        {" \n ", "unexpected end of input", 3},
        {"{\"a\":", "unexpected end of input", 5},
        {"[", "unexpected end of input", 1},
        {"\xEF\xBB\xBF{}", "expected a digit", 0},
        {"{} x", "unexpected trailing content", 3},
        {"truex", "unexpected trailing content", 4},
        {"{\"a\":1,}", "expected a key", 7},
        {"{\"a\":1,", "expected a key", 7},
        {"{a:1}", "expected a key", 1},
        {"[1,]", "expected a digit", 3},
        {"{\"a\" 1}", "expected ':'", 5},
        {"{\"a\":1", "expected ',' or '}'", 6},
        {"{\"a\":1 \"b\":2}", "expected ',' or '}'", 7},
        {"[1 2]", "expected ',' or ']'", 3},
        {"[1", "expected ',' or ']'", 2},
        {"{\"hooks\":{},\"x\":1,\"hooks\":[]}", "duplicate key \"hooks\"", 25},
        {"tru", "expected true", 0},
        {"[fals]", "expected false", 1},
        {"nul", "expected null", 0},
        {".5", "expected a digit", 0},
        {"+1", "expected a digit", 0},
        {"1.", "expected a digit", 2},
        // Strict JSON: no leading zeros, at the digit that follows the zero.
        {"012", "leading zero in a number", 1},
        {"{\"a\": -00}", "leading zero in a number", 8},
        {"[0, 007]", "leading zero in a number", 5},
        {"1.x", "expected a digit", 2},
        {"1e", "expected a digit", 2},
        {"1e+", "expected a digit", 3},
        {"-", "expected a digit", 1},
        {"-a", "expected a digit", 1},
        {"\"abc", "unterminated string", 4},
        {"\"a\tb\"", "unescaped control character", 3},
        {"\"a\nb\"", "unescaped control character", 3},
        {"\"a\xFF\"", "invalid UTF-8 in string", 4},
        {"\"\xC0\xAF\\n\"", "invalid UTF-8 in string", 4},
        {"\"\\", "unterminated escape", 2},
        {"\"\\x\"", "unknown escape", 3},
        {"\"\\u12G4\"", "expected four hex digits", 5},
        {"\"\\u12", "expected four hex digits", 5},
        {"\"\\ud83dx\"", "lone high surrogate", 7},
        {"\"\\ud83d\\n\"", "lone high surrogate", 8},
        {"\"\\ud83d\\u0041\"", "invalid surrogate pair", 13},
        {"\"\\ude00\"", "invalid scalar", 7},
    };
    for (const auto &c : cases) {
        const auto error = parseError(c.text);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(*error, (ClaudeSettingsJSONError{c.reason, c.offset})) << c.text;
    }
    EXPECT_EQ((ClaudeSettingsJSONError{"expected a digit", 12}).description(),
              "expected a digit at byte 12");
}

TEST(ClaudeSettingsJSONParser, RefusesCommentsAndTrailingCommasOfHandEditedFiles)
{
    // Comments are not JSON: the user is told where the file breaks the grammar.
    EXPECT_EQ(*parseError("{\n  // model\n  \"model\": \"opus\"\n}"),
              (ClaudeSettingsJSONError{"expected a key", 4}));
    EXPECT_EQ(*parseError("{\"model\": \"opus\" /* pinned */}"),
              (ClaudeSettingsJSONError{"expected ',' or '}'", 17}));
    EXPECT_EQ(*parseError("{'model': 'opus'}"), (ClaudeSettingsJSONError{"expected a key", 1}));
}

TEST(ClaudeSettingsJSONParser, RefusesNestingPastItsLimitWithAnOrderlyError)
{
    const int limit = ClaudeSettingsJSONParser::maximumDepth;
    // Exactly at the limit is still allowed; the first bracket beyond it is refused.
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    const auto value = parsed(deepest);
    std::string written;
    value.write(written, "", 0);
    EXPECT_EQ(value, parsed(written));

    // Far deeper than the limit, so the parser has to stop by counting levels, not by running out
    // of stack.
    const std::string tooDeep(200000, '[');
    const auto error = parseError(tooDeep);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->reason, "nesting deeper than 512 levels");
    // The first bracket too many sits at the index equal to the limit, because the ones before it
    // fill indexes 0 to limit - 1.
    EXPECT_EQ(error->byteOffset, limit);
    // Braces cannot nest directly: the second one stands where a key belongs, so the grammar error
    // comes before the depth is reached.
    EXPECT_EQ(parseError(std::string(limit, '{') + "}")->reason, "expected a key");
}

} // namespace
} // namespace morvane::claude_settings_json_test
