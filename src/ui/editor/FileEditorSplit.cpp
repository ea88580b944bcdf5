#include "ui/editor/FileEditorSplit.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/editor/SourceEditorText.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/editor/SourceTextView.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {
constexpr int minimumPaneWidth = 300;
constexpr int previewColumnWidth = 720;
constexpr int previewMargin = 16;
} // namespace

FileEditorSplit::FileEditorSplit(const TextFile &file, QUndoStack *history,
                                 const MorvanePalette &palette, Services services, QWidget *parent)
    : QWidget(parent), m_file(file), m_services(std::move(services)), m_timer(new QTimer(this)),
      m_presenter([this](int ms) { m_timer->start(ms); }, [this] { m_timer->stop(); }, this)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { m_presenter.pauseElapsed(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_editor =
        new SourceTextView(history, QString::fromStdString(file.buffer), file.decoded.lineEnding,
                           SourceEditorText::languageFor(file.url), palette);
    m_editor->setMinimumWidth(minimumPaneWidth);
    setFocusProxy(m_editor);
    connect(m_editor, &SourceTextView::textEdited, this, [this](const QString &text) {
        // Every keystroke hands on the whole buffer: converted into the storage it had and
        // copied into theirs, a large file's keystroke takes no fresh memory.
        assignUtf8(m_file.buffer, text);
        if (m_services.setBuffer) {
            m_services.setBuffer(m_file.buffer, m_file.id);
        }
        m_presenter.show(m_file.id, m_file.buffer);
    });

    if (!LivePreviewPresenter::hasPreview(file.format)) {
        layout->addWidget(m_editor);
    } else {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setChildrenCollapsible(false);
        m_splitter->addWidget(m_editor);
        m_scroll = new QScrollArea;
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setMinimumWidth(minimumPaneWidth);
        auto *page = new QWidget;
        auto *pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(previewMargin, previewMargin, previewMargin, previewMargin);
        m_preview = new DocumentView(page);
        m_preview->setMaximumWidth(previewColumnWidth);
        m_preview->setOnCopyCode(m_services.copy);
        pageLayout->addStretch(1);
        pageLayout->addWidget(m_preview, 1000, Qt::AlignTop);
        pageLayout->addStretch(1);
        m_scroll->setWidget(page);
        m_splitter->addWidget(m_scroll);
        // Editor and preview start with equal shares of the width.
        m_splitter->setStretchFactor(0, 1);
        m_splitter->setStretchFactor(1, 1);
        m_splitter->setSizes({1, 1});
        layout->addWidget(m_splitter);
        connect(&m_presenter, &LivePreviewPresenter::previewChanged, this,
                &FileEditorSplit::showPreview);
    }
    setPalette(palette);
    m_presenter.show(file.id, file.buffer);
}

FileEditorSplit::~FileEditorSplit()
{
    m_presenter.close();
}

void FileEditorSplit::setFile(const TextFile &file)
{
    // After a keystroke the store hands back the text the editor already shows: comparing
    // the buffers is far cheaper than converting a large text again.
    const bool changed = file.buffer != m_file.buffer;
    m_file = file;
    m_editor->setLineEnding(file.decoded.lineEnding);
    if (changed) {
        m_editor->setText(QString::fromStdString(file.buffer));
    }
    m_presenter.show(file.id, file.buffer);
}

void FileEditorSplit::setPalette(const MorvanePalette &palette)
{
    m_editor->applyPalette(palette);
    QPalette colours = QWidget::palette();
    colours.setColor(QPalette::Window, color(palette.canvas));
    QWidget::setPalette(colours);
    setAutoFillBackground(true);
}

void FileEditorSplit::showPreview(const std::string &buffer)
{
    if (m_preview == nullptr) {
        return;
    }
    const quint64 revision = ++m_previewRevision;
    if (m_services.parse) {
        ++m_parsing;
        // Continued on the application, which outlives the split: a continuation whose
        // context is gone when the parse ends trips Qt's own assertion.
        auto *const application = QCoreApplication::instance();
        QtConcurrent::run([parse = m_services.parse, text = buffer] {
            return parse(text);
        }).then(application, [self = QPointer(this), revision](ClaudeDocument document) {
            if (!self) {
                return;
            }
            --self->m_parsing;
            // A later pause already asked for a newer text.
            if (revision == self->m_previewRevision) {
                self->m_preview->setDocument(std::move(document));
            }
        });
        return;
    }
    if (m_services.document) {
        TextFile shown = m_file;
        shown.buffer = buffer;
        m_preview->setDocument(m_services.document(shown));
    }
}

} // namespace morvane
