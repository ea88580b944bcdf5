/*
 * Maps typography, blocks, lists, tables and link targets to single layout answers, and changes
 * nothing in doing so, so calls need no particular order. Sizes are worked out from the
 * typography, several of them rounded to half points. Directions come from the text itself, with
 * the caller's fallback where the text does not decide. The table functions accept short rows and
 * short alignment lists, so `columnCount`, `cell` and `alignment` together describe a full
 * rectangle.
 */
#include "app/documents/DocumentLayoutRules.hpp"

#include <algorithm>

#include "core/document/BidiRules.hpp"
#include "core/document/DocumentDirection.hpp"

namespace morvane::DocumentLayoutRules {

double flowFactor(TypeFlow flow)
{
    switch (flow) {
    case TypeFlow::compact:
        return 1.0;
    case TypeFlow::normal:
        return 1.4;
    case TypeFlow::roomy:
        return 1.9;
    }
    return 1.4;
}

double blockSpacing(const Typography &typography)
{
    // Rounding comes once, after all factors. Size 15 with normal flow and a scale of 1.1 gives 15
    // × 1.4 × 1.1 = 23.1, so 23.
    return Typography::roundedToHalfPoint(typography.typeset.size *
                                          flowFactor(typography.typeset.flow) *
                                          typography.scale.multiplier());
}

double headingTopPadding(int level)
{
    return level < 3 ? 6 : 2;
}

double headingSymbolSize(const Typography &typography, int level)
{
    // A level 1 heading asks for the size of level 3 and a level 6 heading for level 8, so
    // `headingSize` has to accept levels past 6.
    return typography.headingSize(level + 2);
}

std::string_view sectionSymbol(SectionKind kind)
{
    switch (kind) {
    case SectionKind::fixed:
        return "checkmark.circle";
    case SectionKind::notFixed:
        return "xmark.circle";
    case SectionKind::evidence:
        return "text.magnifyingglass";
    case SectionKind::result:
        return "flag";
    case SectionKind::nextSteps:
        return "arrow.turn.down.right";
    case SectionKind::blocked:
        return "hand.raised";
    case SectionKind::verification:
        return "checkmark.seal";
    }
    return {};
}

TextDirection textDirection(const std::vector<DocumentInline> &inlines, TextDirection fallback)
{
    const auto balance = BidiRules::strongBalance(DocumentDirection::directionText(inlines));
    // The balance has no direction when neither side leads, as in text without letters.
    return balance.direction().value_or(fallback);
}

TextDirection containerDirection(const std::vector<DocumentBlock> &blocks, TextDirection fallback)
{
    // The first block that is not skipped decides alone; later ones are not consulted. In a list
    // item with a code block followed by a Hebrew paragraph, the paragraph decides.
    for (const DocumentBlock &block : blocks) {
        if (block.as<DocumentCodeBlock>() != nullptr ||
            block.as<DocumentBlock::ThematicBreak>() != nullptr) {
            continue;
        }
        return DocumentDirection::direction(block, fallback);
    }
    return fallback;
}

ListMarker marker(const DocumentList &list, const DocumentListItem &item, std::size_t position)
{
    ListMarker out;
    // This tests whether the item has a box, not whether the box is ticked. It comes before the
    // ordered case, so a task item in a numbered list shows its box and no number.
    if (item.checked) {
        out.kind = ListMarker::Kind::task;
        out.checked = *item.checked;
        out.symbol = *item.checked ? "checkmark.square.fill" : "square";
        out.topPadding = 2;
    } else if (list.isOrdered) {
        out.kind = ListMarker::Kind::number;
        // `position` counts from 0: a list starting at 3 gives "3." for position 0 and "5." for
        // position 2.
        out.text =
            std::to_string(static_cast<long long>(list.start) + static_cast<long long>(position)) +
            ".";
        out.topPadding = 1;
    } else {
        out.kind = ListMarker::Kind::bullet;
        out.topPadding = 8;
    }
    return out;
}

double markerColumnMinimumWidth(const DocumentList &list)
{
    return list.isOrdered ? 20 : 12;
}

std::size_t columnCount(const DocumentTable &table)
{
    std::size_t count = table.header.size();
    for (const auto &row : table.rows) {
        count = std::max(count, row.size());
    }
    return count;
}

const DocumentTable::Cell &cell(const DocumentTable::Row &row, std::size_t column)
{
    // Static, so the returned reference stays valid for a missing cell. A reference to a real cell
    // lasts only as long as its row.
    static const DocumentTable::Cell empty;
    return column < row.size() ? row[column] : empty;
}

TableAlignment alignment(const DocumentTable &table, std::size_t column)
{
    return column < table.alignments.size() ? table.alignments[column] : TableAlignment::none;
}

CellSide cellSide(TableAlignment alignment, TextDirection tableDirection)
{
    switch (alignment) {
    case TableAlignment::leading:
        return CellSide::left;
    case TableAlignment::center:
        return CellSide::centre;
    case TableAlignment::trailing:
        return CellSide::right;
    case TableAlignment::none:
        // Leaves the switch for the direction rule below.
        break;
    }
    return tableDirection == TextDirection::rightToLeft ? CellSide::right : CellSide::left;
}

double cellTextSize(const Typography &typography)
{
    return typography.bodySize(1.0) * 0.92;
}

double codeLineSpacing(const Typography &typography)
{
    // The code size is rounded before the extra is taken from it. Size 15 gives 13.8, rounded to
    // 14; 14 × 0.35 = 4.9, which at a scale of 1 rounds to 5.
    const double base = Typography::roundedToHalfPoint(typography.typeset.size * 0.92);
    const double extra = std::max(0.0, base * (1.35 - 1));
    return Typography::roundedToHalfPoint(typography.scale.multiplier() * extra);
}

double plainTextSize(const Typography &typography)
{
    return typography.monoSize(1.0);
}

double plainTextLineSpacing(const Typography &typography)
{
    // The same steps as in `codeLineSpacing`; change both if code and plain text are to keep
    // matching.
    const double base = Typography::roundedToHalfPoint(typography.typeset.size * 0.92);
    return Typography::roundedToHalfPoint(std::max(0.0, base * 0.35) *
                                          typography.scale.multiplier());
}

bool opensLink(std::string_view destination)
{
    const auto colon = destination.find(':');
    // Without a scheme there is nothing to judge by, so a relative path such as "notes.md", a bare
    // "#part" and ":x" are all refused.
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string scheme(destination.substr(0, colon));
    // Lower-cases ASCII letters only, so "MAILTO" matches and the locale plays no part.
    for (char &c : scheme) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // The whole scheme has to match, so a leading space or an unlisted scheme such as "javascript"
    // is refused.
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
}

} // namespace morvane::DocumentLayoutRules
