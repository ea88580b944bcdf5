#pragma once

// The one place that talks to cmark-gfm: parses Markdown into the library's syntax tree
// and reads it through small node handles. Nothing else sees the C API. A tree's nodes live
// in memory of its own, given back whole when the tree goes.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct cmark_node;
struct cmark_parser;

namespace morvane {

class MarkdownTree {
public:
    enum class NodeType {
        document,
        blockQuote,
        list,
        item,
        codeBlock,
        htmlBlock,
        paragraph,
        heading,
        thematicBreak,
        table,
        tableRow,
        tableCell,
        text,
        softBreak,
        lineBreak,
        code,
        htmlInline,
        emphasis,
        strong,
        strikethrough,
        link,
        image,
        other,
    };

    enum class ColumnAlignment {
        none,
        left,
        center,
        right,
    };

    // A borrowed view of one node; valid while its tree lives.
    class Node {
    public:
        Node() = default;
        explicit operator bool() const { return m_node != nullptr; }

        NodeType type() const;
        Node firstChild() const;
        Node next() const;
        Node parent() const;

        // The text of a text node, code span, code block or HTML node; empty otherwise.
        std::string_view literal() const;
        // The info string after a code block's opening fence; empty for an indented block.
        std::string_view fenceInfo() const;
        int headingLevel() const;
        bool isOrderedList() const;
        int listStart() const;
        // A link's or image's destination; empty when none was given.
        std::string_view url() const;
        // A list item's checkbox: true ticked, false open, absent for an ordinary item.
        std::optional<bool> taskChecked() const;
        // A table's column alignments as the delimiter row declares them.
        std::vector<ColumnAlignment> columnAlignments() const;

        bool operator==(const Node &) const = default;

    private:
        friend class MarkdownTree;
        explicit Node(cmark_node *node) : m_node(node) {}
        cmark_node *m_node = nullptr;
    };

    // Parses CommonMark with source positions and smart punctuation, the "table",
    // "strikethrough" and "tasklist" extensions attached ("autolink" and "tagfilter"
    // deliberately not). Never fails.
    explicit MarkdownTree(std::string_view markdown);
    ~MarkdownTree();
    MarkdownTree(const MarkdownTree &) = delete;
    MarkdownTree &operator=(const MarkdownTree &) = delete;
    MarkdownTree(MarkdownTree &&) noexcept;
    MarkdownTree &operator=(MarkdownTree &&) noexcept;

    // The same parse, a piece of the text at a time: calls `read` with the tree of each
    // piece in order, and a piece's tree is gone when `read` returns, so that only one piece's
    // nodes are ever held. Pieces are whole top-level blocks of at least `pieceBytes` (but for
    // the last), cut only before a block that starts after a blank line with nothing else
    // open, as the parse of the whole text finds it; the trees' top-level blocks read as those
    // of the whole text's tree. A text that may define a link reference is read in one piece.
    static void parseInPieces(std::string_view markdown, std::size_t pieceBytes,
                              const std::function<void(const MarkdownTree &)> &read);

    Node root() const { return Node(m_root); }

private:
    class Arena;
    MarkdownTree(std::string_view markdown, bool tablesRefused);
    // Holds every node: the tree is freed with it, at once.
    std::unique_ptr<Arena> m_arena;
    cmark_node *m_root = nullptr;
};

} // namespace morvane
