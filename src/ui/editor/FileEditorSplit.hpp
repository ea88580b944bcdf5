#pragma once

// The body of the reading pane while a file is edited: the source editor and, for formats
// shown rendered, a live preview beside it in a split the user can resize. Typing goes to
// the file's buffer through `setBuffer`; the preview follows once typing pauses.

#include <functional>
#include <string>

#include <QWidget>

#include "app/editor/LivePreviewPresenter.hpp"
#include "core/document/ClaudeDocument.hpp"
#include "core/files/TextFile.hpp"
#include "core/settings/MorvanePalette.hpp"

class QScrollArea;
class QSplitter;
class QTimer;
class QUndoStack;

namespace morvane {

class DocumentView;
class SourceTextView;

class FileEditorSplit : public QWidget {
    Q_OBJECT

public:
    struct Services {
        std::function<void(const std::string &buffer, const Uuid &id)> setBuffer;
        // The preview's document, made on this thread; used when there is no `parse`.
        std::function<ClaudeDocument(const TextFile &)> document;
        // The preview's document from a buffer, safe to run on a worker thread: with it, the
        // preview is parsed off this thread and only the newest result is shown.
        std::function<ClaudeDocument(const std::string &buffer)> parse;
        std::function<void(const std::string &)> copy;
    };

    FileEditorSplit(const TextFile &file, QUndoStack *history, const MorvanePalette &palette,
                    Services services, QWidget *parent = nullptr);
    ~FileEditorSplit() override;

    // The file's current state, as the store holds it after every change.
    void setFile(const TextFile &file);
    void setPalette(const MorvanePalette &palette);

    SourceTextView *editor() const { return m_editor; }
    DocumentView *preview() const { return m_preview; }
    QSplitter *splitter() const { return m_splitter; }
    LivePreviewPresenter &presenter() { return m_presenter; }
    // Whether a parse for the preview is still running on a worker.
    bool isParsingPreview() const { return m_parsing > 0; }

private:
    void showPreview(const std::string &buffer);

    TextFile m_file;
    Services m_services;
    QTimer *m_timer;
    LivePreviewPresenter m_presenter;
    QSplitter *m_splitter = nullptr;
    SourceTextView *m_editor = nullptr;
    QScrollArea *m_scroll = nullptr;
    DocumentView *m_preview = nullptr;
    // Numbers the preview's parses: a result shows only while it is the newest.
    quint64 m_previewRevision = 0;
    int m_parsing = 0;
};

} // namespace morvane
