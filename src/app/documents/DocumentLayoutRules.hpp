#pragma once

// The rules of a rendered document's look that do not need a widget: spacings and sizes
// from the typography, the direction of each block, list markers, the shape of a table and
// which links may be opened. The block views only draw what these say.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/ClaudeDocument.hpp"
#include "core/document/TextDirection.hpp"
#include "core/parsing/SectionKind.hpp"
#include "core/settings/Typography.hpp"

namespace morvane::DocumentLayoutRules {

// The gap between the blocks of a document column (and of the reading column).
double blockSpacing(const Typography &typography);
double flowFactor(TypeFlow flow);

// 6 above a heading of level 1 or 2, 2 above deeper ones.
double headingTopPadding(int level);
// The section symbol of a heading: the heading size two levels deeper.
double headingSymbolSize(const Typography &typography, int level);
// The system symbol shown before a heading of a recognised section.
std::string_view sectionSymbol(SectionKind kind);

// Headings, paragraphs and table cells: the side with more strong letters, else `fallback`.
TextDirection textDirection(const std::vector<DocumentInline> &inlines, TextDirection fallback);
// Quotes and list items: the direction of their first block that is neither code nor a
// rule, else `fallback`.
TextDirection containerDirection(const std::vector<DocumentBlock> &blocks, TextDirection fallback);

// --- Lists

struct ListMarker {
    enum class Kind {
        task,
        number,
        bullet,
    };
    Kind kind = Kind::bullet;
    bool checked = false;  // task items only
    std::string text;      // "<n>." for numbers
    std::string symbol;    // the task box's symbol name
    double topPadding = 0; // 2 (task), 1 (number), 8 (bullet)

    bool operator==(const ListMarker &) const = default;
};

ListMarker marker(const DocumentList &list, const DocumentListItem &item, std::size_t position);
// The marker column is at least this wide: 20 for ordered lists, 12 otherwise.
double markerColumnMinimumWidth(const DocumentList &list);

// --- Tables

// The larger of the header's cell count and the longest row's; 0 for an empty table.
std::size_t columnCount(const DocumentTable &table);
// The cell of a row (or of the header) at a column; empty past the row's end.
const DocumentTable::Cell &cell(const DocumentTable::Row &row, std::size_t column);
// The column's declared alignment; `none` past the declared ones.
TableAlignment alignment(const DocumentTable &table, std::size_t column);

enum class CellSide {
    left,
    centre,
    right,
};
// Declared alignments are fixed sides; only unaligned columns follow the table's direction.
CellSide cellSide(TableAlignment alignment, TextDirection tableDirection);
// Cell text: 0.92 of the rounded body size, not rounded again.
double cellTextSize(const Typography &typography);

// --- Code and plain text

// Extra space between code lines: the code size rule, × 0.35, × the scale, half points.
double codeLineSpacing(const Typography &typography);
// The text and raw views: the code size scaled, and 0.35 of the base size scaled.
double plainTextSize(const Typography &typography);
double plainTextLineSpacing(const Typography &typography);

// --- Links

// Only web, mail and file addresses are ever opened, and only on a click.
bool opensLink(std::string_view destination);

} // namespace morvane::DocumentLayoutRules
