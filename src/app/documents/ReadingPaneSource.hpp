#pragma once

// What the reading pane needs of the library: the selection, the document and display mode
// of what is selected, the section being read, the status line, and the actions its header
// and menus trigger. The library model implements it; tests and pictures use a small one of
// their own. Every action goes back through it: the pane keeps no state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/document/ClaudeDocument.hpp"
#include "core/document/SharedDocument.hpp"
#include "core/files/TextFile.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

class ReadingPaneSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The open file the selection names, when it is still open: one copy of it, shared and
    // handed out again until the file changes (a long file's texts are large).
    virtual std::shared_ptr<const TextFile> selectedFile() const = 0;
    // The selected clip, falling back to the first clip of the current list.
    virtual std::optional<ClipSummary> selectedClip() const = 0;
    // True while keyboard commands act on the reading pane.
    virtual bool contentHasFocus() const = 0;
    // Makes the reading pane the focus area: its source editor has taken the keys.
    virtual void focusContent() = 0;
    virtual int currentSectionIndex() const = 0;
    // Changes each time a move to a section asks the pane to scroll.
    virtual int sectionScrollRequest() const = 0;
    virtual bool isEverythingSelected() const = 0;
    virtual std::optional<QString> statusMessage() const = 0;

    virtual DisplayMode displayMode(const ClipSummary &clip) const = 0;
    virtual DisplayMode displayMode(const TextFile &file) const = 0;
    // What is shown of the subject's document (of a long text, its opening until the whole
    // is parsed).
    virtual SharedDocument document(const ClipSummary &clip) const = 0;
    virtual SharedDocument document(const TextFile &file) const = 0;
    virtual std::vector<DocumentSection> sections(const ClipSummary &clip) const = 0;

    virtual void setDisplayMode(DisplayMode mode, const ClipSummary &clip) = 0;
    virtual void setDisplayMode(DisplayMode mode, const TextFile &file) = 0;
    // The reader scrolled so that `block` is the section start being read.
    virtual void noteScrolled(int block, const ClipSummary &clip) = 0;
    // Copies a text (a code block's) to the clipboard.
    virtual void copy(const std::string &text) = 0;
    virtual void copySelected() = 0;
    virtual void pasteSelected() = 0;
    virtual void toggleFavoriteSelected() = 0;
    virtual void deleteClip(const Uuid &id) = 0;
    virtual void announce(const QString &message) = 0;
    virtual void setFormat(ContentFormat format, const Uuid &id) = 0;

signals:
    // The selection, a display mode, a document, the focus or the select-all flag changed:
    // the pane shows its subject again.
    void changed();
    // `currentSectionIndex` changed: only the reading marker follows it (the reader passes
    // sections as it scrolls, and nothing else of the pane depends on them).
    void currentSectionIndexChanged();
    void statusMessageChanged();
    // `sectionScrollRequest` changed.
    void sectionScrollRequested();
};

} // namespace morvane
