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
        std::function<void(std::string buffer, const Uuid &id)> setBuffer;
        std::function<ClaudeDocument(const TextFile &)> document;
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

private:
    void showPreview(const QString &buffer);

    TextFile m_file;
    Services m_services;
    QTimer *m_timer;
    LivePreviewPresenter m_presenter;
    QSplitter *m_splitter = nullptr;
    SourceTextView *m_editor = nullptr;
    QScrollArea *m_scroll = nullptr;
    DocumentView *m_preview = nullptr;
};

} // namespace morvane
