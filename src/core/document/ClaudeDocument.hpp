#pragma once

// The document-block model: one immutable tree of blocks and inline runs that every
// formatted text is parsed into. All types are plain values compared field by field,
// recursively, so an unchanged document compares equal and need not be redrawn.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/codable/RawEnum.hpp"
#include "core/parsing/DeveloperIdentifier.hpp"
#include "core/parsing/SectionKind.hpp"

namespace morvane {

// One inline run. The nested types are the cases; the static functions named after
// them build one.
struct DocumentInline {
    struct Text {
        std::string text;
        bool operator==(const Text &) const = default;
    };
    struct Strong {
        std::vector<DocumentInline> inlines;
        bool operator==(const Strong &) const = default;
    };
    struct Emphasis {
        std::vector<DocumentInline> inlines;
        bool operator==(const Emphasis &) const = default;
    };
    struct Strikethrough {
        std::vector<DocumentInline> inlines;
        bool operator==(const Strikethrough &) const = default;
    };
    // `kind` says which developer identifier the whole span is, when it is one.
    struct Code {
        std::string text;
        std::optional<IdentifierKind> kind;
        bool operator==(const Code &) const = default;
    };
    // Also an image; `destination` is empty when the source gave none.
    struct Link {
        std::string destination;
        std::vector<DocumentInline> inlines;
        bool operator==(const Link &) const = default;
    };
    // A developer identifier found in running text, exactly as it stood.
    struct Identifier {
        IdentifierKind kind;
        std::string text;
        bool operator==(const Identifier &) const = default;
    };
    struct SoftBreak {
        bool operator==(const SoftBreak &) const = default;
    };
    struct LineBreak {
        bool operator==(const LineBreak &) const = default;
    };

    using Value = std::variant<Text, Strong, Emphasis, Strikethrough, Code, Link, Identifier,
                               SoftBreak, LineBreak>;
    Value value;

    static DocumentInline text(std::string text) { return {Text{std::move(text)}}; }
    static DocumentInline strong(std::vector<DocumentInline> inlines)
    {
        return {Strong{std::move(inlines)}};
    }
    static DocumentInline emphasis(std::vector<DocumentInline> inlines)
    {
        return {Emphasis{std::move(inlines)}};
    }
    static DocumentInline strikethrough(std::vector<DocumentInline> inlines)
    {
        return {Strikethrough{std::move(inlines)}};
    }
    static DocumentInline code(std::string text, std::optional<IdentifierKind> kind = std::nullopt)
    {
        return {Code{std::move(text), kind}};
    }
    static DocumentInline link(std::string destination, std::vector<DocumentInline> inlines)
    {
        return {Link{std::move(destination), std::move(inlines)}};
    }
    static DocumentInline identifier(IdentifierKind kind, std::string text)
    {
        return {Identifier{kind, std::move(text)}};
    }
    static DocumentInline softBreak() { return {SoftBreak{}}; }
    static DocumentInline lineBreak() { return {LineBreak{}}; }

    template <typename Case> const Case *as() const { return std::get_if<Case>(&value); }

    bool operator==(const DocumentInline &) const = default;
};

struct DocumentBlock;

// Preformatted text: a fenced or indented code block, or a raw HTML block.
struct DocumentCodeBlock {
    // The whole info string after the opening fence; "html" for raw HTML; absent for an
    // indented block or a fence without info.
    std::optional<std::string> declaredInfo;
    // Without trailing line feeds.
    std::string code;

    // The info string's first space-separated word, lower-cased.
    std::optional<std::string> languageHint() const;

    bool operator==(const DocumentCodeBlock &) const = default;
};

struct DocumentListItem {
    // Task items only: true when ticked, false when open.
    std::optional<bool> checked;
    std::vector<DocumentBlock> blocks;

    bool operator==(const DocumentListItem &) const;
};

struct DocumentList {
    bool isOrdered = false;
    // The first item's number; 1 for a bulleted list.
    int start = 1;
    std::vector<DocumentListItem> items;

    bool operator==(const DocumentList &) const = default;
};

enum class TableAlignment {
    leading,
    center,
    trailing,
    none,
};

template <> struct RawEnumTraits<TableAlignment> {
    static constexpr std::array cases{
        std::pair{TableAlignment::leading, std::string_view("leading")},
        std::pair{TableAlignment::center, std::string_view("center")},
        std::pair{TableAlignment::trailing, std::string_view("trailing")},
        std::pair{TableAlignment::none, std::string_view("none")},
    };
};

struct DocumentTable {
    using Cell = std::vector<DocumentInline>;
    using Row = std::vector<Cell>;

    std::vector<TableAlignment> alignments;
    Row header;
    // Parsed rows are as wide as the header; readers accept rows of any length.
    std::vector<Row> rows;

    // True when some header cell has text other than blanks.
    bool hasHeader() const;

    bool operator==(const DocumentTable &) const = default;
};

// One block. The nested types and the payload types above are the cases; the static
// functions named after them build one.
struct DocumentBlock {
    // Level 1 to 6; `section` is the kind the heading's text names.
    struct Heading {
        int level = 1;
        std::vector<DocumentInline> inlines;
        std::optional<SectionKind> section;
        bool operator==(const Heading &) const = default;
    };
    // `section` is the kind an opening bold run names.
    struct Paragraph {
        std::vector<DocumentInline> inlines;
        std::optional<SectionKind> section;
        bool operator==(const Paragraph &) const = default;
    };
    struct BlockQuote {
        std::vector<DocumentBlock> blocks;
        bool operator==(const BlockQuote &) const = default;
    };
    struct ThematicBreak {
        bool operator==(const ThematicBreak &) const = default;
    };

    using Value = std::variant<Heading, Paragraph, DocumentCodeBlock, DocumentList, BlockQuote,
                               DocumentTable, ThematicBreak>;
    Value value;

    static DocumentBlock heading(int level, std::vector<DocumentInline> inlines,
                                 std::optional<SectionKind> section = std::nullopt)
    {
        return {Heading{level, std::move(inlines), section}};
    }
    static DocumentBlock paragraph(std::vector<DocumentInline> inlines,
                                   std::optional<SectionKind> section = std::nullopt)
    {
        return {Paragraph{std::move(inlines), section}};
    }
    static DocumentBlock codeBlock(DocumentCodeBlock block) { return {std::move(block)}; }
    static DocumentBlock list(DocumentList list) { return {std::move(list)}; }
    static DocumentBlock blockQuote(std::vector<DocumentBlock> blocks)
    {
        return {BlockQuote{std::move(blocks)}};
    }
    static DocumentBlock table(DocumentTable table) { return {std::move(table)}; }
    static DocumentBlock thematicBreak() { return {ThematicBreak{}}; }

    template <typename Case> const Case *as() const { return std::get_if<Case>(&value); }

    bool operator==(const DocumentBlock &) const = default;
};

inline bool DocumentListItem::operator==(const DocumentListItem &) const = default;

// One parsed document.
struct ClaudeDocument {
    std::vector<DocumentBlock> blocks;

    // The document with no blocks: an empty or blank text.
    static const ClaudeDocument empty;

    // The bare text of an inline list: markup dropped, a soft break as a space, a hard
    // break as a line feed.
    static std::string plainText(const std::vector<DocumentInline> &inlines);

    // What a link with no text of its own adds to a size: its address (the plain text
    // writes the address in its place) or nothing (the reader shows nothing for it).
    enum class BareLink { address, nothing };
    // The size in bytes of that bare text, counted without building it.
    static std::size_t plainTextSize(const std::vector<DocumentInline> &inlines,
                                     BareLink bareLink);

    bool operator==(const ClaudeDocument &) const = default;
};

inline const ClaudeDocument ClaudeDocument::empty{};

// Indices into a document's blocks, lower bound included, upper bound excluded.
struct BlockRange {
    std::size_t lowerBound = 0;
    std::size_t upperBound = 0;
    bool operator==(const BlockRange &) const = default;
};

// One entry of a document's section list: the blocks it covers and the heading they
// fall under (absent before the first heading).
struct DocumentSection {
    BlockRange range;
    std::optional<std::string> title;
    std::optional<int> level;

    bool operator==(const DocumentSection &) const = default;
};

} // namespace morvane
