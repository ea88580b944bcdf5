#include "core/parsing/TerminalTextNormalizer.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "core/parsing/ContentClassifier.hpp"
#include "core/search/ByteSearch.hpp"
#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::TerminalTextNormalizer {
namespace {

using Lines = std::vector<std::string_view>;
using LineStarts = std::vector<std::size_t>;

// ❯ ➜ » ▶ ⟩
constexpr std::array<char32_t, 5> promptMarkers{0x276F, 0x279C, 0x00BB, 0x25B6, 0x27E9};
// ⎿ ⏺ ✱ ·
constexpr std::array<char32_t, 4> statusMarkers{0x23BF, 0x23FA, 0x2731, 0x00B7};

constexpr char32_t escape = 0x1B;
constexpr char32_t controlSequenceIntroducer = 0x9B;

// Joins emitted lines with "\n" into a buffer the passes share in turn (emptied, its
// room kept), so that no pass allocates per line or per pass. It notes where each line
// starts, so the next pass has its lines without searching the text for line breaks.
class LineWriter {
public:
    LineWriter(std::string &out, LineStarts &starts) : m_out(out), m_starts(starts)
    {
        m_out.clear();
        m_starts.clear();
    }

    void startLine()
    {
        if (m_started) {
            m_out.push_back('\n');
        }
        m_started = true;
        m_starts.push_back(m_out.size());
    }
    void append(std::string_view text) { m_out.append(text); }
    void appendSpaces(std::size_t count) { m_out.append(count, ' '); }
    void line(std::string_view text)
    {
        startLine();
        append(text);
    }
    // The buffer itself, for a pass that appends to the current line in place.
    std::string &buffer() { return m_out; }
    bool endsWith(std::string_view suffix) const
    {
        return std::string_view(m_out).ends_with(suffix);
    }

private:
    std::string &m_out;
    LineStarts &m_starts;
    bool m_started = false;
};

// True when the line starts with an ASCII character other than a space or a tab: it then
// has no leading blanks to trim, and is not blank.
bool startsWithAsciiNonBlank(std::string_view line)
{
    if (line.empty()) {
        return false;
    }
    const auto first = static_cast<unsigned char>(line.front());
    return first < 0x80 && first != ' ' && first != '\t';
}

bool isFenceLine(std::string_view line)
{
    const auto start = startsWithAsciiNonBlank(line) ? line : text::trimmedLeadingBlanks(line);
    // Three backticks or three tildes.
    return start.size() >= 3 && (start[0] == '`' || start[0] == '~') && start[1] == start[0] &&
           start[2] == start[0];
}

// The leading run of spaces and tabs: its byte length and its width (tab = 4).
struct Indent {
    std::size_t length = 0;
    std::size_t width = 0;
};

Indent indentOf(std::string_view line)
{
    Indent indent;
    while (indent.length < line.size() &&
           (line[indent.length] == ' ' || line[indent.length] == '\t')) {
        indent.width += line[indent.length] == '\t' ? 4 : 1;
        ++indent.length;
    }
    return indent;
}

// The marker that the text starts with, as a whole character; absent otherwise.
template <std::size_t N>
std::optional<std::size_t> leadingMarkerLength(std::string_view text,
                                               const std::array<char32_t, N> &markers)
{
    if (text.empty() || static_cast<unsigned char>(text.front()) < 0x80) {
        return std::nullopt;
    }
    const auto character = text::characterAt(text, 0);
    if (std::find(markers.begin(), markers.end(), character.first) == markers.end() ||
        character.length != text::decodeScalar(text, 0).length) {
        return std::nullopt;
    }
    return character.length;
}

// The line without its leading white space up to `columns` (tab = 4). A tab that
// reaches past the column leaves its excess as spaces, so relative indentation stays
// and no character other than white space is ever removed.
void writeWithoutLeadingColumns(LineWriter &out, std::string_view line, std::size_t columns)
{
    std::size_t width = 0;
    std::size_t i = 0;
    while (width < columns && i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        width += line[i] == '\t' ? 4 : 1;
        ++i;
    }
    out.startLine();
    if (width > columns) {
        out.appendSpaces(width - columns);
    }
    out.append(line.substr(i));
}

void unifyLineEnds(std::string_view text, std::string &out)
{
    std::size_t start = 0;
    while (true) {
        const auto cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            out.append(text.substr(start));
            return;
        }
        out.append(text.substr(start, cr - start));
        out.push_back('\n');
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

// The lines that a pass wrote into `text`, from where the writer noted they start: each
// runs to the "\n" before the next, and no pass writes a "\n" inside a line.
void linesFromStarts(std::string_view text, const LineStarts &starts, Lines &lines)
{
    lines.clear();
    if (starts.empty()) {
        lines.push_back(text.substr(0, 0));
        return;
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size();
        lines.push_back(text.substr(starts[i], end - starts[i]));
    }
}

// The lines of `text` at "\n", into a list whose room is kept from pass to pass.
void splitLines(std::string_view text, Lines &lines)
{
    lines.clear();
    if (lines.capacity() < text.size() / 64) {
        // Sized for the first pass of a long text; later passes never have more lines.
        lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    }
    std::size_t start = 0;
    while (true) {
        const auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
}

bool hasEscapeIntroducer(std::string_view text)
{
    return text.find('\x1B') != std::string_view::npos ||
           text.find("\xC2\x9B") != std::string_view::npos;
}

void appendWithoutEscapes(std::string &out, std::string_view line);

// A piece that never spans a line break, looked for in the lines of one text, taken in
// order: the text is searched as a whole, and again only from a line past the place found.
class LineSearch {
public:
    LineSearch(std::string_view text, std::string_view piece)
        : m_text(text), m_piece(piece), m_next(search::findBytes(text, piece))
    {
    }

    // Whether `line`, a part of the text taken in order, holds the piece.
    bool isIn(std::string_view line)
    {
        const auto start = static_cast<std::size_t>(line.data() - m_text.data());
        if (m_next < start) {
            m_next = search::findBytes(m_text, m_piece, start);
        }
        return m_next < start + line.size();
    }

private:
    std::string_view m_text;
    std::string_view m_piece;
    std::size_t m_next;
};

// Escapes are rare: only the lines that hold one are taken apart.
void stripEscapes(std::string_view text, const Lines &lines, LineWriter &out)
{
    LineSearch escapes(text, "\x1B");
    LineSearch introducers(text, "\xC2\x9B");
    for (const auto line : lines) {
        out.startLine();
        if (escapes.isIn(line) || introducers.isIn(line)) {
            appendWithoutEscapes(out.buffer(), line);
        } else {
            out.append(line);
        }
    }
}

void stripMarkers(const Lines &lines, LineWriter &out, bool prompts, bool statuses)
{
    bool inFence = false;
    bool continuation = false;
    std::size_t continuationIndent = 0;
    for (const auto line : lines) {
        if (isFenceLine(line)) {
            out.line(line);
            inFence = !inFence;
            continuation = false;
            continuationIndent = 0;
            continue;
        }
        if (inFence) {
            out.line(line);
            continue;
        }
        const auto indent = indentOf(line);
        const auto rest = line.substr(indent.length);
        if (rest.empty()) {
            out.line(continuation ? std::string_view() : line);
            continue;
        }
        const auto prompt = prompts ? leadingMarkerLength(rest, promptMarkers) : std::nullopt;
        const auto status =
            !prompt && statuses ? leadingMarkerLength(rest, statusMarkers) : std::nullopt;
        if (prompt || status) {
            auto after = rest.substr(prompt ? *prompt : *status);
            const auto spaces = std::min(after.find_first_not_of(' '), after.size());
            out.line(after.substr(spaces));
            continuation = status.has_value();
            continuationIndent = status ? indent.width + 1 + spaces : 0;
            continue;
        }
        if (continuation && indent.width >= continuationIndent) {
            writeWithoutLeadingColumns(out, line, continuationIndent);
            continue;
        }
        continuation = false;
        continuationIndent = 0;
        out.line(line);
    }
}

// Appends the text with every run of spaces (not tabs) reduced to one space.
void appendCollapsedSpaces(std::string &out, std::string_view text)
{
    bool previousSpace = false;
    for (const char c : text) {
        const bool space = c == ' ';
        if (!space || !previousSpace) {
            out.push_back(c);
        }
        previousSpace = space;
    }
}

void collapseWhitespace(std::string_view text, const Lines &lines, LineWriter &out,
                        std::string &collapsed)
{
    bool inFence = false;
    LineSearch runs(text, "  ");
    for (const auto line : lines) {
        if (isFenceLine(line)) {
            inFence = !inFence;
            out.line(line);
            continue;
        }
        if (inFence) {
            out.line(line);
            continue;
        }
        if (!runs.isIn(line)) {
            out.line(line);
            continue;
        }
        const auto indent = indentOf(line);
        const auto rest = line.substr(indent.length);
        collapsed.clear();
        appendCollapsedSpaces(collapsed, rest);
        out.line(line.substr(0, indent.length));
        if (rest.ends_with("  ")) {
            // A Markdown hard line break: keep exactly two trailing spaces.
            out.append(text::trimmedBlanks(collapsed));
            out.append("  ");
        } else {
            out.append(collapsed);
        }
    }
}

bool startsMarkdownBlock(std::string_view trimmedLine)
{
    if (trimmedLine.starts_with('#') || trimmedLine.starts_with('>') ||
        trimmedLine.starts_with('|') || trimmedLine.starts_with("---") ||
        trimmedLine.starts_with("***") || trimmedLine.starts_with("___")) {
        return true;
    }
    // Bullets and numbered items have exactly the list-item shape of the classifier.
    return ContentClassifier::isListItem(trimmedLine);
}

bool continuesSentence(std::string_view trimmedLine)
{
    const auto first = text::characterAt(trimmedLine, 0).first;
    return first == '(' || first == ',' || text::isLowercase(first) || text::isNumber(first);
}

void unwrap(const Lines &lines, LineWriter &out, int threshold)
{
    bool inFence = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        const auto current = lines[i++];
        if (isFenceLine(current)) {
            inFence = !inFence;
        }
        out.line(current);
        if (inFence) {
            continue;
        }
        // Joining only lengthens the line, so once long enough it stays long enough.
        bool longEnough = false;
        bool measured = false;
        while (i < lines.size()) {
            const auto next = lines[i];
            if (isFenceLine(next)) {
                break;
            }
            if (!measured) {
                longEnough =
                    threshold <= 0 ||
                    text::hasMoreGraphemesThan(current, static_cast<std::size_t>(threshold) - 1);
                measured = true;
            }
            if (!longEnough || out.endsWith("  ") || out.endsWith("\\")) {
                break;
            }
            const auto trimmedNext = text::trimmedBlanks(next);
            if (trimmedNext.empty() || startsMarkdownBlock(trimmedNext) ||
                indentOf(next).width > 3 || !continuesSentence(trimmedNext)) {
                break;
            }
            out.append(" ");
            out.append(trimmedNext);
            ++i;
        }
    }
}

void collapseBlankRuns(const Lines &lines, LineWriter &out)
{
    bool inFence = false;
    bool previousBlank = false;
    for (const auto line : lines) {
        if (isFenceLine(line)) {
            inFence = !inFence;
            out.line(line);
            previousBlank = false;
            continue;
        }
        if (inFence) {
            out.line(line);
            previousBlank = false;
            continue;
        }
        const bool blank = !startsWithAsciiNonBlank(line) && text::trimmedBlanks(line).empty();
        if (!blank || !previousBlank) {
            out.line(line);
        }
        previousBlank = blank;
    }
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string_view trimmedNewlines(std::string_view text)
{
    while (!text.empty()) {
        const auto d = text::decodeScalar(text, 0);
        if (!isNewline(d.scalar)) {
            break;
        }
        text.remove_prefix(d.length);
    }
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last < 0x80) {
            if (!isNewline(last)) {
                break;
            }
            text.remove_suffix(1);
        } else if (text.ends_with("\xC2\x85")) {
            text.remove_suffix(2);
        } else if (text.ends_with("\xE2\x80\xA8") || text.ends_with("\xE2\x80\xA9")) {
            text.remove_suffix(3);
        } else {
            break;
        }
    }
    return text;
}

} // namespace

std::string normalize(std::string_view input, const TerminalCleanupOptions &options)
{
    if (input.empty()) {
        return {};
    }
    // Two buffers and one line list serve every pass: each pass reads the lines of one
    // buffer and writes the other. They stay with the thread for the next text, so a
    // copy costs the allocation of its result and not a few fresh megabytes each time.
    thread_local std::string text;
    thread_local std::string written;
    thread_local Lines lines;
    thread_local LineStarts starts;
    thread_local std::string scratch;
    text.clear();
    written.clear();
    text.reserve(input.size() + 16);
    written.reserve(input.size() + 16);
    unifyLineEnds(input, text);
    splitLines(text, lines);
    if (starts.capacity() < lines.size()) {
        starts.reserve(lines.size());
    }
    // Each step reads the lines of `text` and writes the other buffer through `out`.
    const auto pass = [&](auto &&step) {
        {
            LineWriter out(written, starts);
            step(std::string_view(text), out);
        }
        std::swap(text, written);
        linesFromStarts(text, starts, lines);
    };
    if (options.stripANSIEscapes && hasEscapeIntroducer(text)) {
        pass([&](std::string_view t, LineWriter &out) { stripEscapes(t, lines, out); });
    }
    if (options.stripPromptPrefixes || options.stripStatusMarkers) {
        pass([&](std::string_view, LineWriter &out) {
            stripMarkers(lines, out, options.stripPromptPrefixes, options.stripStatusMarkers);
        });
    }
    if (options.collapseRepeatedWhitespace) {
        pass([&](std::string_view t, LineWriter &out) {
            collapseWhitespace(t, lines, out, scratch);
        });
    }
    if (options.unwrapHardWrappedLines) {
        pass([&](std::string_view, LineWriter &out) {
            unwrap(lines, out, options.wrapColumnThreshold);
        });
    }
    if (options.collapseRepeatedWhitespace) {
        pass([&](std::string_view, LineWriter &out) { collapseBlankRuns(lines, out); });
    }
    std::string result(trimmedNewlines(text));
    // A rare huge copy does not keep its room held for the rest of the run.
    constexpr std::size_t keptRoom = 4 << 20;
    if (text.capacity() > keptRoom || written.capacity() > keptRoom) {
        text = std::string();
        written = std::string();
        lines = Lines();
        starts = LineStarts();
    }
    if (scratch.capacity() > keptRoom) {
        scratch = std::string(); // one huge line
    }
    return result;
}

std::string stripANSI(std::string_view line)
{
    if (!hasEscapeIntroducer(line)) {
        return std::string(line);
    }
    std::string out;
    out.reserve(line.size());
    appendWithoutEscapes(out, line);
    return out;
}

namespace {

void appendWithoutEscapes(std::string &out, std::string_view line)
{
    // Final bytes of a control sequence are ASCII, so they can be searched bytewise.
    const auto afterFinalByte = [&](std::size_t from) {
        for (std::size_t k = from; k < line.size(); ++k) {
            const auto byte = static_cast<unsigned char>(line[k]);
            if (byte >= 0x40 && byte <= 0x7E) {
                return k + 1;
            }
        }
        return line.size();
    };
    std::size_t i = 0;
    while (i < line.size()) {
        const auto current = text::decodeScalar(line, i);
        if (current.scalar == controlSequenceIntroducer) {
            i = afterFinalByte(i + current.length);
            continue;
        }
        if (current.scalar != escape) {
            out.append(line.substr(i, current.length));
            i += current.length;
            continue;
        }
        if (i + 1 >= line.size()) {
            break; // a trailing ESC is dropped
        }
        const auto next = text::decodeScalar(line, i + 1);
        if (next.scalar == '[') {
            i = afterFinalByte(i + 2);
        } else if (next.scalar == ']') {
            // An operating-system command runs to BEL or to ESC "\".
            std::size_t k = i + 2;
            std::size_t end = line.size();
            for (; k < line.size(); ++k) {
                if (line[k] == '\x07') {
                    end = k + 1;
                    break;
                }
                if (line[k] == '\x1B' && k + 1 < line.size() && line[k + 1] == '\\') {
                    end = k + 2;
                    break;
                }
            }
            i = end;
        } else if (next.scalar >= 0x20 && next.scalar <= 0x2F) {
            // Intermediate bytes (a character-set designation such as ESC "(" "B") run
            // to one final byte; stopping after two scalars would leave that byte behind.
            std::size_t k = i + 1;
            while (k < line.size() && line[k] >= 0x20 && line[k] <= 0x2F) {
                ++k;
            }
            i = k < line.size() ? k + text::decodeScalar(line, k).length : line.size();
        } else {
            i += 1 + next.length;
        }
    }
}

} // namespace
} // namespace morvane::TerminalTextNormalizer
