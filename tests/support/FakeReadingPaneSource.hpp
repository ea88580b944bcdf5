/*
 * Answers the reading pane from public fields that a test fills, with no store behind them.
 * Actions change those fields or append to copies, scrolledTo and calls, which the test reads
 * afterwards. Documents and sections are not faked: they come from the real parser, run anew on
 * each call. Writing a field directly emits no signal; the methods that emit one do so after the
 * change, so a listener already reads the new state.
 */
#pragma once

// A reading-pane source held in plain fields, for tests and pictures: the selection, modes
// and sections are set directly, and every action is recorded.

#include <map>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "app/documents/ReadingPaneSource.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/DocumentSections.hpp"

namespace morvane::test {

class FakeReadingPaneSource : public ReadingPaneSource {
public:
    std::optional<TextFile> file;
    std::vector<ClipSummary> clips;
    std::size_t selectedIndex = 0;
    bool focus = false;
    int section = 0;
    int scrollRequest = 0;
    bool everything = false;
    std::optional<QString> status;
    std::map<std::string, DisplayMode> modes;
    bool writesClipboard = false;

    std::vector<std::string> copies;
    std::vector<std::pair<int, std::string>> scrolledTo;
    std::vector<std::string> calls;

    std::shared_ptr<const TextFile> selectedFile() const override
    {
        // Each call copies the file, so a pointer handed out earlier does not follow later changes
        // to the field.
        return file ? std::make_shared<const TextFile>(*file) : nullptr;
    }
    std::optional<ClipSummary> selectedClip() const override
    {
        // Must come before the clamp below, where size() - 1 would wrap around for an empty list.
        if (clips.empty()) {
            return std::nullopt;
        }
        // An index past the end picks the last clip: with two clips and index 5, the clip at 1.
        // This also covers an index left over after deleteClip.
        return clips[std::min(selectedIndex, clips.size() - 1)];
    }
    bool contentHasFocus() const override { return focus; }
    void focusContent() override { focus = true; }
    int currentSectionIndex() const override { return section; }
    int sectionScrollRequest() const override { return scrollRequest; }
    bool isEverythingSelected() const override { return everything; }
    std::optional<QString> statusMessage() const override { return status; }

    DisplayMode displayMode(const ClipSummary &clip) const override
    {
        // Clips and files share one map, keyed by the text of their identifier; without an entry
        // the mode is document.
        const auto found = modes.find(clip.item.id.toString());
        return found == modes.end() ? DisplayMode::document : found->second;
    }
    DisplayMode displayMode(const TextFile &textFile) const override
    {
        const auto found = modes.find(textFile.id.toString());
        return found == modes.end() ? DisplayMode::document : found->second;
    }
    SharedDocument document(const ClipSummary &clip) const override
    {
        return std::make_shared<const ClaudeDocument>(
            ClaudeResponseParser::parse(clip.item.rawText));
    }
    SharedDocument document(const TextFile &textFile) const override
    {
        return std::make_shared<const ClaudeDocument>(ClaudeResponseParser::parse(textFile.buffer));
    }
    std::vector<DocumentSection> sections(const ClipSummary &clip) const override
    {
        // Raw text is shown without structure, so there are no sections to offer.
        if (displayMode(clip) == DisplayMode::raw) {
            return {};
        }
        return DocumentSections::sections(*document(clip));
    }

    void setDisplayMode(DisplayMode mode, const ClipSummary &clip) override
    {
        modes[clip.item.id.toString()] = mode;
        emit changed();
    }
    void setDisplayMode(DisplayMode mode, const TextFile &textFile) override
    {
        modes[textFile.id.toString()] = mode;
        emit changed();
    }
    void noteScrolled(int block, const ClipSummary &clip) override
    {
        scrolledTo.emplace_back(block, clip.item.id.toString());
    }
    void copy(const std::string &text) override
    {
        copies.push_back(text);
        // The text is recorded either way; the real clipboard is touched only on request, and then
        // needs a running QGuiApplication.
        if (writesClipboard) {
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        }
    }
    void copySelected() override { calls.push_back("copySelected"); }
    void pasteSelected() override { calls.push_back("pasteSelected"); }
    void toggleFavoriteSelected() override { calls.push_back("toggleFavoriteSelected"); }
    // The call is recorded and the change announced even when no clip has this identifier.
    void deleteClip(const Uuid &id) override
    {
        calls.push_back("delete " + id.toString());
        for (auto it = clips.begin(); it != clips.end(); ++it) {
            if (it->item.id == id) {
                clips.erase(it);
                // Erasing invalidates the iterator, so the loop must end here.
                break;
            }
        }
        emit changed();
    }
    void announce(const QString &message) override
    {
        status = message;
        emit statusMessageChanged();
    }
    void setFormat(ContentFormat format, const Uuid &id) override
    {
        // Only records the request: the clip keeps its detected format and no signal goes out.
        calls.push_back("setFormat " + std::string(rawValue(format)) + " " + id.toString());
    }

    // Moves to a section as the keyboard does.
    void jumpTo(int index)
    {
        // The section is announced before the scroll request, so a listener that scrolls finds the
        // new index. The counter grows even for the same section: jumping to 2 twice leaves the
        // section at 2 but raises the counter by two.
        section = index;
        emit currentSectionIndexChanged();
        ++scrollRequest;
        emit sectionScrollRequested();
    }
};

// The identifier is random, so two clips with equal text stay distinct. The normalized text is a
// plain copy of the raw text, and the format is taken as given, not detected.
inline ClipSummary clip(const std::string &text, ContentFormat format = ContentFormat::markdown,
                        std::string title = "A clip")
{
    ClipSummary summary;
    summary.item.id = Uuid::generate();
    summary.item.rawText = text;
    summary.item.normalizedText = text;
    summary.item.detectedFormat = format;
    summary.title = std::move(title);
    return summary;
}

} // namespace morvane::test
