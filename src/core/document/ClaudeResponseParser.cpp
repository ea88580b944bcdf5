#include "core/document/ClaudeResponseParser.hpp"

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/document/InlineEnricher.hpp"
#include "core/document/MarkdownTree.hpp"
#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClaudeResponseParser {
namespace {

using Node = MarkdownTree::Node;
using NodeType = MarkdownTree::NodeType;

// Quotes, lists and emphasis can nest as deep as the input likes (a line of a hundred
// thousand ">" is a valid document). Deeper quotes and lists give up their nesting and
// deeper inline markup is kept as plain text, so that the model and every recursive reader
// of it stay within a small, bounded depth.
constexpr int maximumDepth = 100;

// The text of a node and all it holds: code counts, breaks become spaces, markup goes.
// Walks without recursion: it also flattens what lies below the depth limit.
std::string plainText(Node root)
{
    std::string out;
    Node node = root;
    while (node) {
        bool descend = false;
        switch (node.type()) {
        case NodeType::text:
        case NodeType::code:
            out += node.literal();
            break;
        case NodeType::softBreak:
        case NodeType::lineBreak:
            out += ' ';
            break;
        default:
            descend = true;
            break;
        }
        if (descend && node.firstChild()) {
            node = node.firstChild();
            continue;
        }
        while (node && node != root && !node.next()) {
            node = node.parent();
        }
        if (!node || node == root) {
            break;
        }
        node = node.next();
    }
    return out;
}

std::string trimTrailingNewline(std::string_view text)
{
    while (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Whether text runs are searched for developer identifiers and code spans given their kind
// as they are read: everywhere but inside a link, whose text is already a target.
enum class Marking { identifiers, none };

std::vector<DocumentInline> inlines(Node parent, int depth, Marking marking);

void appendText(std::string_view text, Marking marking, std::vector<DocumentInline> &out)
{
    if (marking == Marking::identifiers) {
        InlineEnricher::appendSplit(text, out);
    } else {
        out.push_back(DocumentInline::text(std::string(text)));
    }
}

void appendInline(Node node, int depth, Marking marking, std::vector<DocumentInline> &out)
{
    if (depth > maximumDepth) {
        if (const auto text = plainText(node); !text.empty()) {
            appendText(text, marking, out);
        }
        return;
    }
    switch (node.type()) {
    case NodeType::text:
    case NodeType::htmlInline:
        appendText(node.literal(), marking, out);
        return;
    case NodeType::code: {
        const std::string_view code = node.literal();
        out.push_back(DocumentInline::code(
            std::string(code),
            marking == Marking::identifiers ? DeveloperIdentifier::kind(code) : std::nullopt));
        return;
    }
    case NodeType::strong:
        out.push_back(DocumentInline::strong(inlines(node, depth + 1, marking)));
        return;
    case NodeType::emphasis:
        out.push_back(DocumentInline::emphasis(inlines(node, depth + 1, marking)));
        return;
    case NodeType::strikethrough:
        out.push_back(DocumentInline::strikethrough(inlines(node, depth + 1, marking)));
        return;
    case NodeType::link:
        out.push_back(
            DocumentInline::link(std::string(node.url()), inlines(node, depth + 1, Marking::none)));
        return;
    case NodeType::image: {
        std::string source(node.url());
        std::string label = plainText(node);
        if (label.empty()) {
            label = source.empty() ? std::string("image") : source;
        }
        std::vector<DocumentInline> text;
        text.push_back(DocumentInline::text(std::move(label)));
        out.push_back(DocumentInline::link(std::move(source), std::move(text)));
        return;
    }
    case NodeType::softBreak:
        out.push_back(DocumentInline::softBreak());
        return;
    case NodeType::lineBreak:
        out.push_back(DocumentInline::lineBreak());
        return;
    default:
        if (const auto text = plainText(node); !text.empty()) {
            appendText(text, marking, out);
        }
        return;
    }
}

// Runs are gathered in a list kept for each nesting level, then moved into a list of their
// exact size: a list grown run by run would hold a quarter more room than runs on average,
// and leave its earlier buffers behind, in the largest part of a document's memory.
std::vector<DocumentInline> inlines(Node parent, int depth, Marking marking)
{
    // Runs nest at most one level past the limit (deeper markup is read as text).
    thread_local std::array<std::vector<DocumentInline>, maximumDepth + 2> gathered;
    // A list kept past a very long paragraph would hold its memory for good.
    constexpr std::size_t keptRuns = 4096;
    auto &runs = gathered.at(static_cast<std::size_t>(depth));
    runs.clear();
    for (Node child = parent.firstChild(); child; child = child.next()) {
        appendInline(child, depth, marking, runs);
    }
    std::vector<DocumentInline> out(std::make_move_iterator(runs.begin()),
                                    std::make_move_iterator(runs.end()));
    runs.clear();
    if (runs.capacity() > keptRuns) {
        runs.shrink_to_fit();
    }
    return out;
}

std::vector<DocumentInline> enrichedInlines(Node parent)
{
    return inlines(parent, 0, Marking::identifiers);
}

std::optional<SectionKind> leadInSection(Node paragraph)
{
    const Node first = paragraph.firstChild();
    if (!first || first.type() != NodeType::strong) {
        return std::nullopt;
    }
    return detectSectionKind(plainText(first));
}

TableAlignment tableAlignment(MarkdownTree::ColumnAlignment alignment)
{
    switch (alignment) {
    case MarkdownTree::ColumnAlignment::left:
        return TableAlignment::leading;
    case MarkdownTree::ColumnAlignment::center:
        return TableAlignment::center;
    case MarkdownTree::ColumnAlignment::right:
        return TableAlignment::trailing;
    case MarkdownTree::ColumnAlignment::none:
        break;
    }
    return TableAlignment::none;
}

DocumentTable documentTable(Node table)
{
    DocumentTable out;
    for (const auto alignment : table.columnAlignments()) {
        out.alignments.push_back(tableAlignment(alignment));
    }
    bool isHeader = true;
    for (Node row = table.firstChild(); row; row = row.next()) {
        if (row.type() != NodeType::tableRow) {
            continue;
        }
        DocumentTable::Row cells;
        for (Node cell = row.firstChild(); cell; cell = cell.next()) {
            cells.push_back(enrichedInlines(cell));
        }
        if (isHeader) {
            out.header = std::move(cells);
            isHeader = false;
        } else {
            out.rows.push_back(std::move(cells));
        }
    }
    return out;
}

std::vector<DocumentBlock> blocks(Node parent, int depth);

std::vector<DocumentListItem> items(Node list, int depth)
{
    std::vector<DocumentListItem> out;
    for (Node item = list.firstChild(); item; item = item.next()) {
        out.push_back(DocumentListItem{item.taskChecked(), blocks(item, depth + 1)});
    }
    return out;
}

// A node the model has no case for: its text as a paragraph.
std::optional<DocumentBlock> fallbackParagraph(Node node)
{
    const std::string text = plainText(node);
    const std::string_view trimmed = text::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return DocumentBlock::paragraph(InlineEnricher::split(trimmed));
}

std::optional<DocumentBlock> block(Node node, int depth)
{
    switch (node.type()) {
    case NodeType::heading:
        return DocumentBlock::heading(node.headingLevel(), enrichedInlines(node),
                                      detectSectionKind(plainText(node)));
    case NodeType::paragraph:
        return DocumentBlock::paragraph(enrichedInlines(node), leadInSection(node));
    case NodeType::codeBlock: {
        std::optional<std::string> info;
        if (const auto fence = node.fenceInfo(); !fence.empty()) {
            info = std::string(fence);
        }
        return DocumentBlock::codeBlock({std::move(info), trimTrailingNewline(node.literal())});
    }
    case NodeType::list:
        if (node.isOrderedList()) {
            return DocumentBlock::list({true, node.listStart(), items(node, depth)});
        }
        return DocumentBlock::list({false, 1, items(node, depth)});
    case NodeType::blockQuote:
        return DocumentBlock::blockQuote(blocks(node, depth + 1));
    case NodeType::table:
        return DocumentBlock::table(documentTable(node));
    case NodeType::thematicBreak:
        return DocumentBlock::thematicBreak();
    case NodeType::htmlBlock:
        return DocumentBlock::codeBlock({std::string("html"), trimTrailingNewline(node.literal())});
    default:
        return fallbackParagraph(node);
    }
}

bool holdsBlocks(Node node)
{
    const auto type = node.type();
    return type == NodeType::blockQuote || type == NodeType::list || type == NodeType::item;
}

// Past the depth limit a quote or list keeps its blocks, in reading order, without their
// nesting. Walks without recursion, however deep the input goes.
void appendFlattened(Node container, std::vector<DocumentBlock> &out)
{
    Node node = container.firstChild();
    while (node) {
        if (holdsBlocks(node) && node.firstChild()) {
            node = node.firstChild();
            continue;
        }
        if (!holdsBlocks(node)) {
            if (auto converted = block(node, maximumDepth)) {
                out.push_back(std::move(*converted));
            }
        }
        while (node != container && !node.next()) {
            node = node.parent();
        }
        if (node == container) {
            break;
        }
        node = node.next();
    }
}

std::vector<DocumentBlock> blocks(Node parent, int depth)
{
    std::vector<DocumentBlock> out;
    for (Node child = parent.firstChild(); child; child = child.next()) {
        if (depth > maximumDepth && holdsBlocks(child)) {
            appendFlattened(child, out);
            continue;
        }
        if (auto converted = block(child, depth)) {
            out.push_back(std::move(*converted));
        }
    }
    return out;
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A fence's character and length when the line opens or closes fenced code (three or more
// backticks or tildes after at most three spaces).
std::pair<char, std::size_t> fenceOf(std::string_view line)
{
    std::size_t indent = 0;
    while (indent < line.size() && indent < 4 && line[indent] == ' ') {
        ++indent;
    }
    if (indent > 3 || indent >= line.size() || (line[indent] != '`' && line[indent] != '~')) {
        return {0, 0};
    }
    const char c = line[indent];
    std::size_t length = 0;
    while (indent + length < line.size() && line[indent + length] == c) {
        ++length;
    }
    return length >= 3 ? std::pair{c, length} : std::pair{'\0', std::size_t{0}};
}

} // namespace

std::size_t openingEnd(std::string_view markdown, std::size_t bytes)
{
    // Past twice the size asked for, a line of prose after a blank line will do.
    const std::size_t headingsOnlyUntil = bytes > markdown.size() / 2 ? markdown.size() : bytes * 2;
    char fence = 0;
    std::size_t fenceLength = 0;
    bool previousBlank = false;
    std::size_t start = 0;
    while (start < markdown.size()) {
        std::size_t end = markdown.find('\n', start);
        if (end == std::string_view::npos) {
            end = markdown.size();
        }
        const std::string_view line = markdown.substr(start, end - start);
        if (fence == 0 && previousBlank && start >= bytes && !line.empty()) {
            const char first = line.front();
            const bool isLetter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
            if (first == '#' || (isLetter && start >= headingsOnlyUntil)) {
                return start;
            }
        }
        const auto [c, length] = fenceOf(line);
        if (fence == 0 && c != 0) {
            fence = c;
            fenceLength = length;
        } else if (fence != 0 && c == fence && length >= fenceLength &&
                   isBlankLine(line.substr(line.find(c) + length))) {
            fence = 0;
        }
        previousBlank = isBlankLine(line);
        start = end + 1;
    }
    return markdown.size();
}

ClaudeDocument parse(std::string_view markdown)
{
    return parseInPieces(markdown, defaultPieceBytes);
}

ClaudeDocument parseInPieces(std::string_view markdown, std::size_t pieceBytes)
{
    if (text::trimmed(markdown).empty()) {
        return ClaudeDocument::empty;
    }
    // Each piece's tree lives only while its blocks are built from it.
    ClaudeDocument document;
    MarkdownTree::parseInPieces(markdown, pieceBytes, [&](const MarkdownTree &tree) {
        auto pieceBlocks = blocks(tree.root(), 0);
        if (document.blocks.empty()) {
            document.blocks = std::move(pieceBlocks);
        } else {
            document.blocks.insert(document.blocks.end(), std::make_move_iterator(pieceBlocks.begin()),
                                   std::make_move_iterator(pieceBlocks.end()));
        }
    });
    return document;
}

} // namespace morvane::ClaudeResponseParser
