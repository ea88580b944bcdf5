#pragma once

// The reading pane: the selected clip (or open file) under its header, shown as a rendered
// document, as plain text or exactly as copied; an empty state when nothing is selected.
// For clips it follows the reader through the heading sections with the reading marker
// and scrolls to a section when the library asks. It keeps no state of its own: every
// change of the source shows the subject again (a change of the section being read moves
// only the marker), and the rendered document is rebuilt only when it differs.

#include <functional>
#include <optional>

#include <QWidget>

#include "app/documents/DocumentViewerPresenter.hpp"
#include "core/document/SharedDocument.hpp"
#include "core/shared/Date.hpp"

class QMenu;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace morvane {

class DocumentHeader;
class DocumentMetadataRow;
class DocumentView;
class FocusRing;
class ReadingMarker;
class SelectableTextView;

class DocumentViewer : public QWidget {
    Q_OBJECT

public:
    // The views of an open file that the file workspace provides: its header, its metadata
    // row and, while the file is being edited, the editor that takes the whole body. An
    // editor stays while the same file is edited; `updateEditor` hands it each new state.
    // `standardFileViews` (FileViews.hpp) builds the usual set.
    struct FileViews {
        std::function<QWidget *(const TextFile &, QWidget *parent)> header;
        std::function<QWidget *(const TextFile &, QWidget *parent)> metadataRow;
        std::function<QWidget *(const TextFile &, QWidget *parent)> editor;
        std::function<void(QWidget *editor, const TextFile &)> updateEditor;
    };

    DocumentViewer(ReadingPaneSource &source, FileViews fileViews = {}, QWidget *parent = nullptr,
                   std::function<Date()> now = {});

    // The views of a document and of plain text, each made the first time a subject shows
    // in it (null until then).
    DocumentView *documentView() const { return m_documentView; }
    SelectableTextView *textView() const { return m_textView; }
    QScrollArea *scrollArea() const { return m_scroll; }
    FocusRing *focusRing() const { return m_ring; }
    ReadingMarker *readingMarker() const { return m_marker; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *editor() const { return m_editor; }
    DocumentHeader *clipHeader() const { return m_clipHeader; }
    // The header and metadata row shown, of a clip or of a file.
    QWidget *header() const { return m_header; }
    QWidget *metadata() const { return m_metadata; }
    DocumentMetadataRow *metadataRow() const { return m_clipMetadata; }
    bool showsEmptyState() const;
    // The display-mode menu of the subject shown; the caller owns it.
    QMenu *makeDisplayModeMenu(QWidget *parent);
    // The section start being read, as last reported to the source.
    std::optional<int> readingBlock() const { return m_reading; }
    // Shows the source's subject again at once (a change is otherwise shown on the next turn).
    void refresh();
    // Where a section jump is going: the scroll value it ends at.
    std::optional<int> sectionScrollTarget() const { return m_scrollTarget; }
    // The least width of the pane. While a file is edited the pane takes at least what the
    // editor needs too: a Markdown file's editor and its preview each keep their least
    // width side by side instead of one drawing over the other.
    void setLeastWidth(int width);

protected:
    // Home and End (alone or with Ctrl) take the page to its top and its end, wherever in
    // the page the keys are.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The clip's age is worked out again when the pane is shown and when its window becomes
    // active: the user may come back long after it was made.
    bool event(QEvent *event) override;

private:
    void scheduleRefresh();
    // `keepsHeader`: the header and the metadata row stay as they are.
    void showClip(const ClipSummary &clip, bool keepsHeader);
    void showFile(const TextFile &file, bool keepsHeader);
    void showPlain(const DocumentViewerPresenter::PlainContent &content, bool raw);
    DocumentView &showDocumentView();
    void dropEditor();
    void followEditorWidth();
    void replaceHeader(QWidget *header);
    void replaceMetadata(QWidget *row);
    void setColumn(double maximumWidth, const QMargins &padding, double spacing);
    // The marker on the current section's first block, for a clip shown as a document.
    void placeReadingMarker();
    void followReading();
    void scrollToSection();

    ReadingPaneSource &m_source;
    FileViews m_fileViews;
    std::function<Date()> m_now;

    QVBoxLayout *m_headerSlot;
    QWidget *m_header = nullptr;
    DocumentHeader *m_clipHeader = nullptr;
    QStackedWidget *m_stack;
    QWidget *m_empty;
    FocusRing *m_ring;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    QWidget *m_metadata = nullptr;
    DocumentMetadataRow *m_clipMetadata = nullptr;
    DocumentView *m_documentView = nullptr;
    SelectableTextView *m_textView = nullptr;
    ReadingMarker *m_marker;
    QWidget *m_editorPage;
    QWidget *m_editor = nullptr;
    int m_leastWidth = 0;
    std::optional<Uuid> m_editedFile;
    // The file shown read, not edited: when the same file comes back edited, the user has
    // just turned editing on, and the editor takes the keys.
    std::optional<Uuid> m_readFile;
    // End was pressed and the page has not moved since: the blocks below were sized by
    // estimate, and as they are measured the end moves down, so the page follows it.
    bool m_followsEnd = false;
    QVariantAnimation *m_scrollAnimation;

    std::optional<DocumentViewerPresenter::ViewerSubject> m_subject;
    std::optional<DisplayMode> m_mode;
    std::vector<DocumentSection> m_sections;
    // The direction of the clip's document last shown: walking a long document's text for
    // it again at each refresh would stall the pane.
    SharedDocument m_directionDocument;
    TextDirection m_documentDirection = TextDirection::leftToRight;
    std::optional<int> m_reading;
    std::optional<int> m_scrollTarget;
    bool m_refreshQueued = false;
    // The palette, the typography or the accessibility settings changed since the header
    // was made.
    bool m_environmentChanged = false;
};

} // namespace morvane
