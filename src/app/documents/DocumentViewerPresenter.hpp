#pragma once

// The reading pane's rules: what it shows for the selection, the display-mode menu, the
// text of the text and raw modes with the place a section jump lands on, the block that
// carries the reading marker, the section being read and where a section jump scrolls.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QString>

#include "app/documents/ReadingPaneSource.hpp"
#include "core/document/TextDirection.hpp"

namespace morvane::DocumentViewerPresenter {

// A file is held as the source handed it out, shared rather than copied.
using ViewerSubject = std::variant<ClipSummary, std::shared_ptr<const TextFile>>;

// The selected open file first, else the selected clip; none for neither.
std::optional<ViewerSubject> subject(const ReadingPaneSource &source);

QString emptyTitle();
QString emptyHint();

struct DisplayModeItem {
    DisplayMode mode = DisplayMode::document;
    QString title;
    // "checkmark" on the current mode, empty on the others.
    QString symbol;

    bool operator==(const DisplayModeItem &) const = default;
};
// Always the three modes, in the order document, text, raw.
std::vector<DisplayModeItem> displayModeMenu(DisplayMode current);

// What a text or raw view shows.
struct PlainContent {
    QString text;
    TextDirection direction = TextDirection::leftToRight;
    // A UTF-16 position in `text`; absent when nothing is to be scrolled to.
    std::optional<int> scrollTarget;
    int scrollRequest = 0;

    bool operator==(const PlainContent &) const = default;
};

// Where a position of a text lands once `BidiRules::display` has isolated its lines:
// `graphemeOffset` counts characters of `plain`; the result counts UTF-16 units of `shown`.
int shownOffset(std::string_view plain, std::string_view shown, std::size_t graphemeOffset);

// Text mode of a clip: prose through the plain-text renderer with one target per section,
// other formats their normalised text; the target is the current section's start while
// the pane has the focus.
PlainContent cleanedText(const ClipSummary &clip, const ReadingPaneSource &source);
// Text mode of a file: its current buffer, never scrolled.
PlainContent cleanedText(const std::string &buffer);
// Raw mode: the text as it is, left to right, never scrolled.
PlainContent rawText(const std::string &text);

// The block that carries the reading marker: the current section's first block while the
// pane has the focus and the clip has two sections or more.
std::optional<int> markedBlock(const std::vector<DocumentSection> &sections, bool contentHasFocus,
                               int currentSectionIndex);

// The first block of every section, in order.
std::vector<int> stops(const std::vector<DocumentSection> &sections);

// A block's top and bottom in the visible area, when it has bounds.
using StopBounds = std::function<std::optional<std::pair<double, double>>(int block)>;
inline constexpr double readingLineFraction = 0.28;
// The section start being read: the last stop whose top is at or above the reading line
// (0.28 of the visible height), else the first.
std::optional<int> readingBlock(const std::vector<int> &stops, const StopBounds &bounds,
                                double visibleHeight);

struct SectionScroll {
    int block = 0;
    // Where in the visible area the block's top goes, as a fraction of its height.
    double anchor = 0;

    bool operator==(const SectionScroll &) const = default;
};
// Where a section request scrolls: nowhere for fewer than two sections or an index out of
// range; section 0 to the top edge, the others to the reading line.
std::optional<SectionScroll> sectionScroll(const std::vector<DocumentSection> &sections,
                                           int currentSectionIndex);

} // namespace morvane::DocumentViewerPresenter
