/*
 * Decides what the document viewer shows and where it scrolls. For prose, `cleanedText` renders
 * the sections to plain text with a character offset for each, and `shownOffset` turns such an
 * offset into a position in the displayed string, which may hold extra direction marks. The block
 * view works with block numbers instead: `stops` and `readingBlock` lead from a scroll position to
 * a section's first block, `sectionScroll` from a section to a scroll position. An index out of
 * range yields no target rather than an error.
 */
#include "app/documents/DocumentViewerPresenter.hpp"

#include <QCoreApplication>

#include "core/document/BidiRules.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "core/rendering/ReadingPosition.hpp"
#include "core/text/Text.hpp"

namespace morvane::DocumentViewerPresenter {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentViewer", text);
}

// The byte where the character numbered `graphemeOffset` starts (the end for a count past it).
std::size_t byteOfGrapheme(std::string_view text, std::size_t graphemeOffset)
{
    if (graphemeOffset == 0) {
        return 0;
    }
    const auto flags = text::graphemeBoundaryFlags(text);
    std::size_t seen = 0;
    // Byte 0 starts character 0, so counting begins at byte 1. In "aéb" the boundaries after it
    // are bytes 1 and 3, so offset 2 returns 3.
    for (std::size_t byte = 1; byte < flags.size(); ++byte) {
        if (flags[byte] && ++seen == graphemeOffset) {
            return byte;
        }
    }
    return text.size();
}

PlainContent displayed(std::string_view text)
{
    const auto shown = BidiRules::display(text);
    PlainContent out;
    out.text = QString::fromStdString(shown.text);
    out.direction = shown.direction;
    return out;
}

} // namespace

std::optional<ViewerSubject> subject(const ReadingPaneSource &source)
{
    // A selected file wins over a selected clip when the source reports both.
    if (auto file = source.selectedFile()) {
        return ViewerSubject{std::move(file)};
    }
    if (auto clip = source.selectedClip()) {
        return ViewerSubject{std::move(*clip)};
    }
    return std::nullopt;
}

QString emptyTitle()
{
    return tr("Nothing selected");
}

QString emptyHint()
{
    return tr("Copy something, open a file, or pick an entry from the library.");
}

std::vector<DisplayModeItem> displayModeMenu(DisplayMode current)
{
    std::vector<DisplayModeItem> items;
    const std::pair<DisplayMode, const char *> modes[] = {
        {DisplayMode::document, "Document"},
        {DisplayMode::text, "Text"},
        {DisplayMode::raw, "Raw"},
    };
    for (const auto &[mode, title] : modes) {
        items.push_back(
            {mode, tr(title), mode == current ? QStringLiteral("checkmark") : QString()});
    }
    return items;
}

int shownOffset(std::string_view plain, std::string_view shown, std::size_t graphemeOffset)
{
    const std::size_t byte = byteOfGrapheme(plain, graphemeOffset);
    // The display rules only add marks around whole lines, so the position is found again
    // by its line and its place in that line.
    std::size_t lineStart = 0;
    std::size_t line = 0;
    // A newline at `byte` itself is not counted, so a position on a newline belongs to the line it
    // ends.
    for (std::size_t i = 0; i < byte; ++i) {
        if (plain[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::size_t column = byte - lineStart;
    // On the last line `find` returns `npos`, the largest value, and `min` turns it into the end
    // of the text.
    const std::size_t plainLineEnd = std::min(plain.find('\n', lineStart), plain.size());

    std::size_t shownStart = 0;
    for (std::size_t l = 0; l < line; ++l) {
        const auto next = shown.find('\n', shownStart);
        // With fewer lines in the shown text than expected, the position falls back to its end.
        if (next == std::string_view::npos) {
            return static_cast<int>(text::utf16Length(shown));
        }
        shownStart = next + 1;
    }
    const std::size_t shownLineEnd = std::min(shown.find('\n', shownStart), shown.size());
    // A difference in byte length is the sign that marks were added to this line.
    const bool isolated = shownLineEnd - shownStart != plainLineEnd - lineStart;
    // An isolated line starts with the three bytes of its opening mark.
    const std::size_t shownByte = shownStart + (isolated ? 3 : 0) + column;
    // QString counts in UTF-16 units, not bytes, so the byte position is converted last, after
    // being held within the text.
    return static_cast<int>(text::utf16Offset(shown, std::min(shownByte, shown.size())));
}

PlainContent cleanedText(const ClipSummary &clip, const ReadingPaneSource &source)
{
    std::string plain;
    std::vector<std::size_t> offsets;
    // Only prose fills `offsets`. For other formats it stays empty, so the bounds check below
    // leaves the scroll target unset. The source must have a document for a prose clip, because
    // the result is dereferenced.
    if (isProse(clip.item.detectedFormat)) {
        auto sectioned =
            PlainTextRenderer::sectioned(*source.document(clip), source.sections(clip));
        plain = std::move(sectioned.text);
        offsets = std::move(sectioned.offsets);
    } else {
        plain = clip.item.normalizedText;
    }
    const auto shown = BidiRules::display(plain);
    PlainContent out;
    out.text = QString::fromStdString(shown.text);
    out.direction = shown.direction;
    out.scrollRequest = source.sectionScrollRequest();
    const int index = source.currentSectionIndex();
    if (source.contentHasFocus() && index >= 0 &&
        static_cast<std::size_t>(index) < offsets.size()) {
        out.scrollTarget = shownOffset(plain, shown.text, offsets[static_cast<std::size_t>(index)]);
    }
    return out;
}

PlainContent cleanedText(const std::string &buffer)
{
    return displayed(buffer);
}

PlainContent rawText(const std::string &text)
{
    // Skips the display rules, so no direction marks are added and the direction keeps its
    // default.
    PlainContent out;
    out.text = QString::fromStdString(text);
    return out;
}

std::optional<int> markedBlock(const std::vector<DocumentSection> &sections, bool contentHasFocus,
                               int currentSectionIndex)
{
    // A lone section gets no mark, as there is no other to tell it from. The answer is the number
    // of the section's first block, not the section's index.
    if (!contentHasFocus || sections.size() < 2 || currentSectionIndex < 0 ||
        static_cast<std::size_t>(currentSectionIndex) >= sections.size()) {
        return std::nullopt;
    }
    return static_cast<int>(
        sections[static_cast<std::size_t>(currentSectionIndex)].range.lowerBound);
}

std::vector<int> stops(const std::vector<DocumentSection> &sections)
{
    std::vector<int> out;
    out.reserve(sections.size());
    for (const auto &section : sections) {
        out.push_back(static_cast<int>(section.range.lowerBound));
    }
    return out;
}

std::optional<int> readingBlock(const std::vector<int> &stops, const StopBounds &bounds,
                                double visibleHeight)
{
    if (stops.empty()) {
        return std::nullopt;
    }
    std::vector<ReadingPosition::Block> blocks;
    for (const int stop : stops) {
        // Stops for which `bounds` has no edges are left out, so the list may be shorter than
        // `stops`, or empty.
        if (const auto edges = bounds(stop)) {
            blocks.push_back({stop, edges->first, edges->second});
        }
    }
    // The line is a distance from the top of the visible area, so `bounds` must measure its edges
    // from there too.
    return ReadingPosition::block(readingLineFraction * visibleHeight, std::move(blocks));
}

std::optional<SectionScroll> sectionScroll(const std::vector<DocumentSection> &sections,
                                           int currentSectionIndex)
{
    if (sections.size() < 2 || currentSectionIndex < 0 ||
        static_cast<std::size_t>(currentSectionIndex) >= sections.size()) {
        return std::nullopt;
    }
    const auto &section = sections[static_cast<std::size_t>(currentSectionIndex)];
    // The first section goes to 0.0 and later ones to the fraction that `readingBlock` also uses,
    // which keeps scrolling and detection on the same line.
    return SectionScroll{static_cast<int>(section.range.lowerBound),
                         currentSectionIndex == 0 ? 0.0 : readingLineFraction};
}

} // namespace morvane::DocumentViewerPresenter
