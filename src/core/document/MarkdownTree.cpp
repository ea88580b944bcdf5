#include "core/document/MarkdownTree.hpp"

#include <array>
#include <cstring>
#include <mutex>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

namespace morvane {
namespace {

// The library's own option bits: source positions and smart punctuation. (The build in
// use has no table-cell-span option; spans would not reach the document model anyway.)
constexpr int parserOptions = CMARK_OPT_SOURCEPOS | CMARK_OPT_SMART;

constexpr std::array attachedExtensions{"table", "strikethrough", "tasklist"};

// The table extension spends time quadratic in the cells of every row it reads (each cell
// goes to the end of a linked list), so one 40,000-cell row takes many seconds. A text with a
// line of more cells than any real table has is parsed without the extension: such a row
// reads as a paragraph, and no input makes parsing super-linear. (A row of n cells has up
// to n + 1 unescaped pipes.)
constexpr std::size_t maximumTableCells = 1000;

bool hasOverwideRow(std::string_view markdown)
{
    std::size_t pipes = 0;
    bool escaped = false;
    for (const char c : markdown) {
        if (c == '\n' || c == '\r') {
            pipes = 0;
        } else if (c == '|' && !escaped && ++pipes > maximumTableCells + 1) {
            return true;
        }
        escaped = c == '\\' && !escaped;
    }
    return false;
}

// The extension registry is filled without a lock, and each parse adds and removes the
// extensions' special characters in a table shared by every parser. Registering once and
// parsing one document at a time keeps parsers on different threads from corrupting
// each other's inline parsing.
std::mutex &parserMutex()
{
    static std::mutex mutex;
    return mutex;
}

void registerExtensions()
{
    static std::once_flag once;
    std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

bool typeStringIs(cmark_node *node, const char *name)
{
    const char *type = cmark_node_get_type_string(node);
    return type != nullptr && std::strcmp(type, name) == 0;
}

std::string_view view(const char *text)
{
    return text == nullptr ? std::string_view() : std::string_view(text);
}

} // namespace

void MarkdownTree::NodeDeleter::operator()(cmark_node *node) const
{
    cmark_node_free(node);
}

MarkdownTree::MarkdownTree(std::string_view markdown)
{
    registerExtensions();
    const std::lock_guard lock(parserMutex());
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(parserOptions));
    const bool tablesRefused = hasOverwideRow(markdown);
    for (const char *name : attachedExtensions) {
        if (tablesRefused && std::strcmp(name, "table") == 0) {
            continue;
        }
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    m_root.reset(cmark_parser_finish(parser.get()));
}

MarkdownTree::~MarkdownTree() = default;
MarkdownTree::MarkdownTree(MarkdownTree &&) noexcept = default;
MarkdownTree &MarkdownTree::operator=(MarkdownTree &&) noexcept = default;

MarkdownTree::NodeType MarkdownTree::Node::type() const
{
    switch (cmark_node_get_type(m_node)) {
    case CMARK_NODE_DOCUMENT:
        return NodeType::document;
    case CMARK_NODE_BLOCK_QUOTE:
        return NodeType::blockQuote;
    case CMARK_NODE_LIST:
        return NodeType::list;
    case CMARK_NODE_ITEM:
        return NodeType::item;
    case CMARK_NODE_CODE_BLOCK:
        return NodeType::codeBlock;
    case CMARK_NODE_HTML_BLOCK:
        return NodeType::htmlBlock;
    case CMARK_NODE_PARAGRAPH:
        return NodeType::paragraph;
    case CMARK_NODE_HEADING:
        return NodeType::heading;
    case CMARK_NODE_THEMATIC_BREAK:
        return NodeType::thematicBreak;
    case CMARK_NODE_TEXT:
        return NodeType::text;
    case CMARK_NODE_SOFTBREAK:
        return NodeType::softBreak;
    case CMARK_NODE_LINEBREAK:
        return NodeType::lineBreak;
    case CMARK_NODE_CODE:
        return NodeType::code;
    case CMARK_NODE_HTML_INLINE:
        return NodeType::htmlInline;
    case CMARK_NODE_EMPH:
        return NodeType::emphasis;
    case CMARK_NODE_STRONG:
        return NodeType::strong;
    case CMARK_NODE_LINK:
        return NodeType::link;
    case CMARK_NODE_IMAGE:
        return NodeType::image;
    default:
        break;
    }
    // The extensions' node types are assigned at registration and not declared in the
    // public headers; their type names identify them.
    if (typeStringIs(m_node, "table")) {
        return NodeType::table;
    }
    if (typeStringIs(m_node, "table_row") || typeStringIs(m_node, "table_header")) {
        return NodeType::tableRow;
    }
    if (typeStringIs(m_node, "table_cell")) {
        return NodeType::tableCell;
    }
    if (typeStringIs(m_node, "strikethrough")) {
        return NodeType::strikethrough;
    }
    return NodeType::other;
}

MarkdownTree::Node MarkdownTree::Node::firstChild() const
{
    return Node(cmark_node_first_child(m_node));
}

MarkdownTree::Node MarkdownTree::Node::next() const
{
    return Node(cmark_node_next(m_node));
}

MarkdownTree::Node MarkdownTree::Node::parent() const
{
    return Node(cmark_node_parent(m_node));
}

std::string_view MarkdownTree::Node::literal() const
{
    return view(cmark_node_get_literal(m_node));
}

std::string_view MarkdownTree::Node::fenceInfo() const
{
    return view(cmark_node_get_fence_info(m_node));
}

int MarkdownTree::Node::headingLevel() const
{
    return cmark_node_get_heading_level(m_node);
}

bool MarkdownTree::Node::isOrderedList() const
{
    return cmark_node_get_list_type(m_node) == CMARK_ORDERED_LIST;
}

int MarkdownTree::Node::listStart() const
{
    return cmark_node_get_list_start(m_node);
}

std::string_view MarkdownTree::Node::url() const
{
    return view(cmark_node_get_url(m_node));
}

std::optional<bool> MarkdownTree::Node::taskChecked() const
{
    // A task item keeps the item type; the task-list extension renames it.
    if (cmark_node_get_type(m_node) != CMARK_NODE_ITEM || !typeStringIs(m_node, "tasklist")) {
        return std::nullopt;
    }
    return cmark_gfm_extensions_get_tasklist_item_checked(m_node);
}

std::vector<MarkdownTree::ColumnAlignment> MarkdownTree::Node::columnAlignments() const
{
    std::vector<ColumnAlignment> out;
    const uint16_t columns = cmark_gfm_extensions_get_table_columns(m_node);
    const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(m_node);
    if (alignments == nullptr) {
        return out;
    }
    out.reserve(columns);
    for (uint16_t i = 0; i < columns; ++i) {
        switch (alignments[i]) {
        case 'l':
            out.push_back(ColumnAlignment::left);
            break;
        case 'c':
            out.push_back(ColumnAlignment::center);
            break;
        case 'r':
            out.push_back(ColumnAlignment::right);
            break;
        default:
            out.push_back(ColumnAlignment::none);
            break;
        }
    }
    return out;
}

} // namespace morvane
