#include "core/document/MarkdownTree.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
// The node layout, published for extensions: a node's text is read where it lies instead
// of through the accessors, which copy each unterminated text into a new allocation.
#include <cmark-gfm/node.h>
// The parser's state, read to find where a text may be cut into pieces.
#include <cmark-gfm/parser.h>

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

} // namespace

// The memory of one parse. cmark's nodes and small records (everything it asks for zeroed)
// are carved out of large slabs and given back all at once when the tree goes, instead of
// one allocation each; the slabs stay with the thread for its next parse. Buffers that
// grow (text and line buffers) live on the heap, so that the memory of those cmark frees
// while it parses is used again; those still held go with the tree too.
class MarkdownTree::Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

    ~Arena()
    {
        for (const Slab &slab : m_slabs) {
            if (slab.size == slabSize && spares.slabs.size() < keptSlabs) {
                spares.slabs.push_back(slab.memory);
            } else {
                std::free(slab.memory);
            }
        }
        while (m_buffers.next != &m_buffers) {
            Buffer *buffer = m_buffers.next;
            unlink(buffer);
            std::free(buffer);
        }
    }

    // cmark's allocator interface carries no context: the arena of the parse running on
    // this thread serves it.
    static cmark_mem *allocator()
    {
        static cmark_mem mem{&callocate, &reallocate, &release};
        return &mem;
    }

    class Use {
    public:
        explicit Use(Arena &arena) : m_previous(current) { current = &arena; }
        ~Use() { current = m_previous; }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        Arena *m_previous;
    };

private:
    static constexpr std::size_t alignment = 16;
    static constexpr std::size_t slabSize = 256 * 1024;
    // Slabs kept by a thread for its next parse: fresh memory costs a page fault a page,
    // which for a short text costs more than the parse itself.
    static constexpr std::size_t keptSlabs = 32;

    // What precedes every allocation: its size, and whether it is a slab's or a buffer.
    struct Header {
        std::size_t size;
        std::size_t isBuffer;
    };
    static_assert(sizeof(Header) == alignment);
    // A buffer also sits in the list of those still held.
    struct Buffer {
        Buffer *previous;
        Buffer *next;
        Header header;
    };
    static_assert(sizeof(Buffer) % alignment == 0);

    struct Slab {
        unsigned char *memory = nullptr;
        std::size_t size = 0;
    };
    struct Spares {
        std::vector<unsigned char *> slabs;
        ~Spares()
        {
            for (unsigned char *slab : slabs) {
                std::free(slab);
            }
        }
    };

    static thread_local Arena *current;
    static thread_local Spares spares;

    static std::size_t rounded(std::size_t size)
    {
        return (size + alignment - 1) / alignment * alignment;
    }
    static Header &headerOf(void *pointer)
    {
        return *reinterpret_cast<Header *>(static_cast<unsigned char *>(pointer) - sizeof(Header));
    }
    static Buffer *bufferOf(void *pointer)
    {
        return reinterpret_cast<Buffer *>(static_cast<unsigned char *>(pointer) - sizeof(Buffer));
    }
    static void unlink(Buffer *buffer)
    {
        buffer->previous->next = buffer->next;
        buffer->next->previous = buffer->previous;
    }

    void *allocate(std::size_t size)
    {
        if (size > std::size_t{1} << 40) {
            std::abort();
        }
        const std::size_t needed = sizeof(Header) + rounded(size == 0 ? 1 : size);
        if (needed > m_left) {
            const std::size_t slab = std::max(needed, slabSize);
            unsigned char *memory = nullptr;
            if (slab == slabSize && !spares.slabs.empty()) {
                memory = spares.slabs.back();
                spares.slabs.pop_back();
            } else {
                memory = static_cast<unsigned char *>(std::malloc(slab));
            }
            if (memory == nullptr) {
                std::abort(); // as cmark's own allocator does
            }
            m_slabs.push_back({memory, slab});
            m_cursor = memory;
            m_left = slab;
        }
        void *pointer = m_cursor + sizeof(Header);
        headerOf(pointer) = {size, 0};
        m_cursor += needed;
        m_left -= needed;
        m_last = pointer;
        return pointer;
    }

    void *resize(void *pointer, std::size_t size)
    {
        if (size > std::size_t{1} << 40) {
            std::abort();
        }
        if (pointer != nullptr && headerOf(pointer).isBuffer != 0) {
            Buffer *buffer = bufferOf(pointer);
            unlink(buffer);
            auto *moved = static_cast<Buffer *>(std::realloc(buffer, sizeof(Buffer) + size));
            if (moved == nullptr) {
                std::abort();
            }
            moved->header.size = size;
            link(moved);
            return moved + 1;
        }
        auto *buffer = static_cast<Buffer *>(std::malloc(sizeof(Buffer) + size));
        if (buffer == nullptr) {
            std::abort();
        }
        buffer->header = {size, 1};
        link(buffer);
        if (pointer != nullptr) {
            std::memcpy(buffer + 1, pointer, std::min(headerOf(pointer).size, size));
            free(pointer);
        }
        return buffer + 1;
    }

    void link(Buffer *buffer)
    {
        buffer->previous = &m_buffers;
        buffer->next = m_buffers.next;
        m_buffers.next->previous = buffer;
        m_buffers.next = buffer;
    }

    void free(void *pointer)
    {
        if (pointer == nullptr) {
            return;
        }
        if (headerOf(pointer).isBuffer != 0) {
            Buffer *buffer = bufferOf(pointer);
            unlink(buffer);
            std::free(buffer);
            return;
        }
        // The newest slab allocation is given back; older ones stay until the tree goes.
        if (pointer == m_last) {
            const std::size_t used = sizeof(Header) + rounded(std::max<std::size_t>(headerOf(pointer).size, 1));
            m_cursor -= used;
            m_left += used;
            m_last = nullptr;
        }
    }

    static void *callocate(std::size_t count, std::size_t size)
    {
        if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
            std::abort();
        }
        void *memory = current->allocate(count * size);
        std::memset(memory, 0, count * size);
        return memory;
    }
    static void *reallocate(void *pointer, std::size_t size)
    {
        return current->resize(pointer, size);
    }
    static void release(void *pointer)
    {
        // Freeing happens only while the tree is built (the tree itself goes with the
        // arena), so a parse is always under way.
        if (current != nullptr) {
            current->free(pointer);
        }
    }

    std::vector<Slab> m_slabs;
    unsigned char *m_cursor = nullptr;
    std::size_t m_left = 0;
    void *m_last = nullptr;
    // The list of buffers still held, through a sentinel.
    Buffer m_buffers{&m_buffers, &m_buffers, {0, 1}};
};

thread_local MarkdownTree::Arena *MarkdownTree::Arena::current = nullptr;
thread_local MarkdownTree::Arena::Spares MarkdownTree::Arena::spares;

namespace {

struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

bool typeStringIs(cmark_node *node, const char *name)
{
    const char *type = cmark_node_get_type_string(node);
    return type != nullptr && std::strcmp(type, name) == 0;
}

std::string_view view(const cmark_chunk &chunk)
{
    if (chunk.data == nullptr || chunk.len <= 0) {
        return {};
    }
    return {reinterpret_cast<const char *>(chunk.data), static_cast<std::size_t>(chunk.len)};
}

} // namespace

namespace {

void attachExtensions(cmark_parser *parser, bool tablesRefused)
{
    for (const char *name : attachedExtensions) {
        if (tablesRefused && std::strcmp(name, "table") == 0) {
            continue;
        }
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
}

// Spaces and tabs only, up to the line feed (a carriage return before it included).
bool isBlankLine(std::string_view line)
{
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The backslashes right before `i`, counted up to `limit`.
std::size_t backslashesBefore(std::string_view text, std::size_t i, std::size_t limit)
{
    std::size_t count = 0;
    while (count < limit && i > count && text[i - count - 1] == '\\') {
        ++count;
    }
    return count;
}

// Whether the text may define a link reference: a label (up to 999 characters, no unescaped
// bracket inside) followed at once by a colon, its opening bracket first on its line but for
// indentation and the marks of quotes and list items (a definition starts a paragraph). Errs
// towards yes: prose such as "see [a]: b" or "x[0]: y" is a no. Every scan is bounded, so
// that no text makes the check slower than linear.
bool mayDefineReference(std::string_view markdown)
{
    constexpr std::size_t longestLabel = 1000;
    constexpr std::string_view indentationAndMarks = " \t>-+*.)0123456789\xEF\xBB\xBF";
    for (std::size_t close = markdown.find("]:"); close != std::string_view::npos;
         close = markdown.find("]:", close + 1)) {
        // An escaped bracket ends no label; an unescaped one also ends the next search back,
        // so that no stretch of the text is searched twice.
        const std::size_t escapes = backslashesBefore(markdown, close, longestLabel);
        if (escapes == longestLabel) {
            return true;
        }
        if (escapes % 2 == 1) {
            continue;
        }
        std::size_t open = close;
        bool found = false;
        while (open > 0 && close - open < longestLabel) {
            --open;
            const char c = markdown[open];
            if (c != '[' && c != ']') {
                continue;
            }
            const std::size_t backslashes = backslashesBefore(markdown, open, longestLabel);
            if (backslashes == longestLabel) {
                return true;
            }
            if (backslashes % 2 == 0) {
                found = c == '[';
                break;
            }
        }
        if (!found) {
            continue;
        }
        // Back to the line's start over indentation and marks only (a byte order mark may
        // stand before the first line); any other character rules the label out.
        std::size_t i = open;
        while (i > 0 && indentationAndMarks.find(markdown[i - 1]) != std::string_view::npos) {
            --i;
        }
        if (i == 0 || markdown[i - 1] == '\n' || markdown[i - 1] == '\r') {
            return true;
        }
    }
    return false;
}

} // namespace

MarkdownTree::MarkdownTree(std::string_view markdown)
    : MarkdownTree(markdown, hasOverwideRow(markdown))
{
}

MarkdownTree::MarkdownTree(std::string_view markdown, bool tablesRefused)
    : m_arena(std::make_unique<Arena>())
{
    registerExtensions();
    const std::lock_guard lock(parserMutex());
    const Arena::Use use(*m_arena);
    std::unique_ptr<cmark_parser, ParserDeleter> parser(
        cmark_parser_new_with_mem(parserOptions, Arena::allocator()));
    attachExtensions(parser.get(), tablesRefused);
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    m_root = cmark_parser_finish(parser.get());
}

// A whole parse holds every node of the text at once: some thirty times the text's size,
// nearly all of it fresh memory, whose first touch costs more than the parse itself. Parsed
// a piece at a time, the same few megabytes serve every piece.
//
// Where a piece may end is found by a second parser that reads the block structure alone
// (it is never finished, so no inline is parsed) and forgets the blocks behind each cut.
// A cut goes before a line that follows a blank line and starts a new top-level block while
// every earlier one is closed: parsing the text before it alone closes those blocks at its
// end just as the line did, and the line starts its block as at the start of a text, so
// both pieces give the blocks the whole text does. Two things reach across blocks: a link
// reference definition serves links anywhere, so a text that may hold one is parsed whole,
// and a byte order mark is dropped only at the very start of a text, so no piece starts
// with one.
void MarkdownTree::parseInPieces(std::string_view markdown, std::size_t pieceBytes,
                                 const std::function<void(const MarkdownTree &)> &read)
{
    const bool tablesRefused = hasOverwideRow(markdown);
    if (markdown.size() <= pieceBytes || mayDefineReference(markdown)) {
        read(MarkdownTree(markdown, tablesRefused));
        return;
    }
    registerExtensions();
    std::unique_lock lock(parserMutex());
    std::unique_ptr<cmark_parser, ParserDeleter> scout(cmark_parser_new(parserOptions));
    attachExtensions(scout.get(), tablesRefused);
    cmark_node *const root = scout->root;
    std::size_t pieceStart = 0;
    std::size_t lineStart = 0;
    bool previousBlank = false;
    while (lineStart < markdown.size()) {
        const std::size_t newline = markdown.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string_view::npos ? markdown.size() : newline + 1;
        const std::string_view line = markdown.substr(lineStart, lineEnd - lineStart);
        // A carriage return alone also ends a line: such a line is never cut before.
        const std::size_t carriageReturn = line.find('\r');
        const bool oneLine = carriageReturn == std::string_view::npos ||
                             (carriageReturn + 2 == line.size() && line.back() == '\n');
        cmark_node *const before = root->last_child;
        cmark_parser_feed(scout.get(), line.data(), static_cast<std::size_t>(line.size()));
        cmark_node *const started = root->last_child;
        // `before` is read only after a blank line: no block is replaced by another then.
        const bool cut = previousBlank && oneLine && lineStart - pieceStart >= pieceBytes &&
                         before != nullptr && started != before && started->prev == before &&
                         (before->flags & CMARK_NODE__OPEN) == 0 &&
                         !line.starts_with("\xEF\xBB\xBF");
        if (cut) {
            while (root->first_child != started) {
                cmark_node_free(root->first_child);
            }
            lock.unlock();
            read(MarkdownTree(markdown.substr(pieceStart, lineStart - pieceStart), tablesRefused));
            lock.lock();
            pieceStart = lineStart;
        }
        previousBlank = oneLine && isBlankLine(line);
        lineStart = lineEnd;
    }
    scout.reset();
    lock.unlock();
    read(MarkdownTree(markdown.substr(pieceStart), tablesRefused));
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
    switch (cmark_node_get_type(m_node)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_HTML_BLOCK:
        return view(m_node->as.literal);
    case CMARK_NODE_CODE_BLOCK:
        return view(m_node->as.code.literal);
    default:
        return {};
    }
}

std::string_view MarkdownTree::Node::fenceInfo() const
{
    return cmark_node_get_type(m_node) == CMARK_NODE_CODE_BLOCK ? view(m_node->as.code.info)
                                                                : std::string_view();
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
    switch (cmark_node_get_type(m_node)) {
    case CMARK_NODE_LINK:
    case CMARK_NODE_IMAGE:
        return view(m_node->as.link.url);
    default:
        return {};
    }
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
