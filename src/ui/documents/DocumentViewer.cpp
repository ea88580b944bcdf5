#include "ui/documents/DocumentViewer.hpp"

#include <algorithm>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/documents/DocumentLayoutRules.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/DocumentDirection.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/documents/DocumentHeader.hpp"
#include "ui/documents/DocumentMetadataRow.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/ReadingPageLayout.hpp"
#include "ui/documents/SelectableTextView.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/PixelGlyph.hpp"
#include "ui/shared/ReadingMarker.hpp"

namespace morvane {

namespace {

namespace Viewer = DocumentViewerPresenter;

// Whether two subjects are the same clip or the same file (its content may differ).
bool sameSubject(const std::optional<Viewer::ViewerSubject> &a,
                 const std::optional<Viewer::ViewerSubject> &b)
{
    if (!a || !b || a->index() != b->index()) {
        return false;
    }
    if (const auto *clip = std::get_if<ClipSummary>(&*a)) {
        return clip->item.id == std::get<ClipSummary>(*b).item.id;
    }
    using File = std::shared_ptr<const TextFile>;
    return std::get<File>(*a)->id == std::get<File>(*b)->id;
}

// Of two showings of the same subject: the clip with the same fields, or the very same copy
// of a file. What the header and the metadata row show has not changed.
bool shownAlike(const Viewer::ViewerSubject &a, const Viewer::ViewerSubject &b)
{
    if (const auto *clip = std::get_if<ClipSummary>(&a)) {
        return *clip == std::get<ClipSummary>(b);
    }
    using File = std::shared_ptr<const TextFile>;
    return std::get<File>(a) == std::get<File>(b);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

DocumentViewer::DocumentViewer(ReadingPaneSource &source, FileViews fileViews, QWidget *parent,
                               std::function<Date()> now)
    : QWidget(parent), m_source(source), m_fileViews(std::move(fileViews)),
      m_now(now ? std::move(now) : [] { return Clock::now(); })
{
    setObjectName(QStringLiteral("documentViewer"));
    setAutoFillBackground(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    root->addLayout(m_headerSlot);
    auto *divider = new Divider(Qt::Horizontal, this);
    root->addWidget(divider);

    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_stack->addWidget(m_empty);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    m_scroll->installEventFilter(this);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("readingPage"));
    m_page->setAutoFillBackground(false);
    auto *pageLayout = new ReadingPageLayout(m_page);
    m_column = new QWidget(m_page);
    m_column->setObjectName(QStringLiteral("readingColumn"));
    pageLayout->addWidget(m_column);
    m_columnLayout = new ReadingColumnLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setAlignment(Qt::AlignTop);
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(m_page);
    m_marker = new ReadingMarker(m_page);
    m_ring = new FocusRing(m_scroll, 4, 6, m_stack);
    m_stack->addWidget(m_ring);

    m_editorPage = new QWidget(m_stack);
    auto *editorLayout = new QVBoxLayout(m_editorPage);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_editorPage);

    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(180);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(
        m_scrollAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
        // Measuring blocks above the page moves it to hold what is shown; after End, what
        // is shown is the end.
        if (m_followsEnd && bar->value() != bar->maximum()) {
            bar->setValue(bar->maximum());
            return;
        }
        m_marker->refresh();
        followReading();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followsEnd) {
            bar->setValue(maximum);
        }
    });
    // The wheel, the page keys and the scroll bar's own handle let go of the end.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_followsEnd = false; });
    connect(m_scroll, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QMenu *menu = makeDisplayModeMenu(this);
        if (menu != nullptr) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_scroll->mapToGlobal(point));
        }
    });

    connect(&source, &ReadingPaneSource::changed, this, [this] { scheduleRefresh(); });
    // The plain and raw views and the reading column are sized from the typography: a new
    // text scale or typeset shows the subject again (the document view follows by itself).
    connect(new EnvironmentFollower(this), &EnvironmentFollower::changed, this, [this] {
        m_environmentChanged = true;
        scheduleRefresh();
    });
    connect(&source, &ReadingPaneSource::sectionScrollRequested, this,
            [this] { scrollToSection(); });
    // Passing a section while scrolling moves the marker and nothing else: the header, the
    // metadata row and the document stay as they are.
    connect(&source, &ReadingPaneSource::currentSectionIndexChanged, this, [this] {
        if (!m_refreshQueued) {
            placeReadingMarker();
        }
    });

    // The empty state: the prompt glyph, a title and a hint, centred.
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    const MorvanePalette &palette = environment.palette();
    const Typography &type = environment.typography();
    QPalette canvas = this->palette();
    canvas.setColor(QPalette::Window, color(palette.canvas));
    setPalette(canvas);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    QColor glyphColour = color(palette.accent);
    glyphColour.setAlphaF(0.7f);
    auto *glyph = new PixelGlyph(PixelGlyph::terminalPrompt(), glyphColour, m_empty);
    glyph->setFixedSize(34, 34);
    emptyLayout->addWidget(glyph, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(plainLabel(Viewer::emptyTitle(),
                                      TypographyFonts::ui(type, 14, FontWeight::medium),
                                      color(palette.textSecondary), m_empty));
    emptyLayout->addWidget(plainLabel(Viewer::emptyHint(),
                                      TypographyFonts::ui(type, 12, FontWeight::regular),
                                      color(palette.textTertiary), m_empty));
    emptyLayout->addStretch(1);

    refresh();
}

// The document view, made the first time a document is shown (the empty state of a start
// needs neither it nor the plain text view), shown in place of the plain text.
DocumentView &DocumentViewer::showDocumentView()
{
    if (m_documentView == nullptr) {
        m_documentView = new DocumentView(m_column);
        // Below the metadata row, above the closing stretch.
        m_columnLayout->insertWidget(m_columnLayout->count() - 1, m_documentView);
        m_documentView->setOnCopyCode([this](const std::string &code) { m_source.copy(code); });
        connect(m_documentView, &DocumentView::blocksChanged, this, [this] {
            // A marker without a block reads no bounds (showClip gives them with the block).
            if (m_marker->block()) {
                m_marker->setAnchors(m_documentView->blockBounds());
            }
            followReading();
        });
    }
    if (m_textView != nullptr) {
        m_textView->hide();
    }
    m_documentView->show();
    return *m_documentView;
}

bool DocumentViewer::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void DocumentViewer::scheduleRefresh()
{
    // Shown on the next turn: a header button whose action changed the source must not be
    // deleted while its click is still being handled.
    if (m_refreshQueued) {
        return;
    }
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshQueued) {
            refresh();
        }
    });
}

void DocumentViewer::refresh()
{
    m_refreshQueued = false;
    auto subject = Viewer::subject(m_source);
    // A refresh for the focus or the selection of everything shows the same subject: its
    // header stays, or the press of a click that moved the focus here would lose its button
    // before the release.
    const bool same = sameSubject(subject, m_subject);
    const bool keepsHeader =
        !m_environmentChanged && m_header != nullptr && same && shownAlike(*subject, *m_subject);
    m_environmentChanged = false;
    if (!same) {
        m_reading.reset();
        m_followsEnd = false;
    }
    // Kept, not copied: a long clip's or file's texts are large.
    m_subject = std::move(subject);
    if (!m_subject || !std::holds_alternative<std::shared_ptr<const TextFile>>(*m_subject)) {
        m_readFile.reset();
    }
    if (!m_subject) {
        m_mode.reset();
        dropEditor();
        replaceHeader(nullptr);
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    if (const auto *clip = std::get_if<ClipSummary>(&*m_subject)) {
        dropEditor();
        showClip(*clip, keepsHeader && m_clipMetadata != nullptr);
    } else {
        showFile(*std::get<std::shared_ptr<const TextFile>>(*m_subject), keepsHeader);
    }
}

void DocumentViewer::replaceHeader(QWidget *header)
{
    if (m_header != nullptr) {
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = header;
    m_clipHeader = qobject_cast<DocumentHeader *>(header);
    if (header != nullptr) {
        m_headerSlot->addWidget(header);
        // Shown now, not on the next turn as a layout shows a child it is given: a paint that
        // comes due first (the library list's own, after a step through it) would find the
        // pane without a header.
        header->show();
    }
}

void DocumentViewer::replaceMetadata(QWidget *row)
{
    if (m_metadata != nullptr) {
        m_metadata->hide();
        m_metadata->deleteLater();
    }
    m_metadata = row;
    m_clipMetadata = qobject_cast<DocumentMetadataRow *>(row);
    if (row != nullptr) {
        m_columnLayout->insertWidget(0, row);
        row->show();
    }
}

void DocumentViewer::setColumn(double maximumWidth, const QMargins &padding, double spacing)
{
    m_column->setMaximumWidth(static_cast<int>(maximumWidth));
    m_page->layout()->setContentsMargins(padding);
    m_columnLayout->setSpacing(static_cast<int>(spacing));
}

void DocumentViewer::showClip(const ClipSummary &clip, bool keepsHeader)
{
    const Typography &type = ViewEnvironment::of(this).typography();
    if (!keepsHeader) {
        replaceHeader(new DocumentHeader(m_source, clip, this));
        replaceMetadata(new DocumentMetadataRow(m_source, clip, m_now(), m_column));
    }
    setColumn(TypographyFonts::readingWidth(type), QMargins(32, 18, 32, 72),
              DocumentLayoutRules::blockSpacing(type));
    m_stack->setCurrentWidget(m_ring);
    m_ring->setFocused(m_source.contentHasFocus());

    const DisplayMode mode = m_source.displayMode(clip);
    m_mode = mode;
    m_sections = m_source.sections(clip);
    if (mode == DisplayMode::document) {
        SharedDocument document = m_source.document(clip);
        if (document != m_directionDocument) {
            m_documentDirection = DocumentDirection::documentDirection(*document);
            m_directionDocument = document;
        }
        DocumentView &view = showDocumentView();
        view.setDocumentDirection(m_documentDirection);
        view.setEverythingSelected(m_source.isEverythingSelected());
        view.setDocument(std::move(document));
        placeReadingMarker();
        followReading();
    } else {
        m_marker->setBlock(std::nullopt);
        showPlain(mode == DisplayMode::text ? Viewer::cleanedText(clip, m_source)
                                            : Viewer::rawText(clip.item.rawText),
                  mode == DisplayMode::raw);
    }
}

void DocumentViewer::showFile(const TextFile &file, bool keepsHeader)
{
    if (!keepsHeader) {
        replaceHeader(m_fileViews.header ? m_fileViews.header(file, this) : nullptr);
    }
    m_marker->setBlock(std::nullopt);
    m_ring->setFocused(false);
    m_sections.clear();
    if (file.isEditing) {
        // The editor takes the whole body: no metadata row and no display-mode menu.
        m_mode.reset();
        if (m_editor != nullptr && m_editedFile == file.id) {
            // Typing changes the file on every keystroke: the editor, its cursor and its
            // pending preview stay.
            if (m_fileViews.updateEditor) {
                m_fileViews.updateEditor(m_editor, file);
            }
        } else {
            dropEditor();
            m_editor = m_fileViews.editor ? m_fileViews.editor(file, m_editorPage) : nullptr;
            m_editedFile = file.id;
            if (m_editor != nullptr) {
                m_editorPage->layout()->addWidget(m_editor);
                // Shown now, as the header is (replaceHeader).
                m_editor->show();
                followEditorWidth();
            }
        }
        m_stack->setCurrentWidget(m_editorPage);
        if (m_editor != nullptr && m_readFile == file.id) {
            m_editor->setFocus(Qt::OtherFocusReason);
            m_source.focusContent();
        }
        m_readFile.reset();
        return;
    }
    dropEditor();
    m_readFile = file.id;
    if (!keepsHeader || m_metadata == nullptr) {
        replaceMetadata(m_fileViews.metadataRow ? m_fileViews.metadataRow(file, m_column)
                                                : nullptr);
    }
    setColumn(720, QMargins(32, 18, 32, 26), 18);
    m_stack->setCurrentWidget(m_ring);
    const DisplayMode mode = m_source.displayMode(file);
    m_mode = mode;
    if (mode == DisplayMode::document) {
        DocumentView &view = showDocumentView();
        view.setDocumentDirection(TextDirection::leftToRight);
        view.setEverythingSelected(false);
        view.setDocument(m_source.document(file));
    } else {
        showPlain(mode == DisplayMode::text ? Viewer::cleanedText(file.buffer)
                                            : Viewer::rawText(file.decoded.source),
                  mode == DisplayMode::raw);
    }
}

void DocumentViewer::dropEditor()
{
    if (m_editor != nullptr) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
        followEditorWidth();
    }
    m_editedFile.reset();
}

void DocumentViewer::setLeastWidth(int width)
{
    m_leastWidth = width;
    followEditorWidth();
}

void DocumentViewer::followEditorWidth()
{
    // The editor fills the pane's width (its page has no margins).
    const int editor = m_editor != nullptr ? m_editor->minimumSizeHint().width() : 0;
    setMinimumWidth(std::max(m_leastWidth, editor));
}

void DocumentViewer::showPlain(const Viewer::PlainContent &content, bool raw)
{
    const Typography &type = ViewEnvironment::of(this).typography();
    const MorvanePalette &palette = ViewEnvironment::of(this).palette();
    const QFont font = TypographyFonts::roleFont(type, TypeRole::mono, FontWeight::regular,
                                                 DocumentLayoutRules::plainTextSize(type));
    if (m_documentView != nullptr) {
        m_documentView->hide();
    }
    if (m_textView == nullptr) {
        // Made the first time plain text is shown, below the metadata row.
        m_textView = new SelectableTextView(m_column);
        // Its caret would take Home and End to the ends of a line nobody sees.
        m_textView->installEventFilter(this);
        m_columnLayout->insertWidget(m_columnLayout->count() - 1, m_textView);
    }
    m_textView->show();
    m_textView->setContent(content.text, font, color(palette.textPrimary),
                           DocumentLayoutRules::plainTextLineSpacing(type),
                           raw ? TextDirection::leftToRight : content.direction);
    m_textView->setScroll(content.scrollTarget, content.scrollRequest);
}

bool DocumentViewer::event(QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
        m_clipMetadata != nullptr) {
        m_clipMetadata->setNow(m_now());
    }
    return QWidget::event(event);
}

bool DocumentViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &press = static_cast<const QKeyEvent &>(*event);
        const auto modifiers = press.modifiers() & ~Qt::KeypadModifier;
        const bool home = press.key() == Qt::Key_Home;
        if ((home || press.key() == Qt::Key_End) &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
            m_scrollAnimation->stop();
            m_scroll->verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                              : QAbstractSlider::SliderToMaximum);
            m_followsEnd = !home;
            return true;
        }
        // Page Up and Page Down too would move the caret by a page nobody sees, the text
        // view being as tall as its text: they turn the page, as they do in a document.
        const bool pageUp = press.key() == Qt::Key_PageUp;
        if ((pageUp || press.key() == Qt::Key_PageDown) && modifiers == Qt::NoModifier) {
            m_scrollAnimation->stop();
            m_scroll->verticalScrollBar()->triggerAction(
                pageUp ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu *DocumentViewer::makeDisplayModeMenu(QWidget *parent)
{
    if (!m_subject || !m_mode) {
        return nullptr;
    }
    auto *menu = new QMenu(parent);
    // One copy for every entry: a clip's texts are large.
    const auto subject = std::make_shared<const Viewer::ViewerSubject>(*m_subject);
    for (const auto &item : Viewer::displayModeMenu(*m_mode)) {
        QAction *action = menu->addAction(
            item.symbol.isEmpty()
                ? QIcon()
                : SymbolImage::tintedIcon(item.symbol, menu->palette().color(QPalette::Text)),
            item.title);
        action->setCheckable(false);
        action->setData(item.symbol);
        const DisplayMode mode = item.mode;
        connect(action, &QAction::triggered, this, [this, subject, mode] {
            if (const auto *clip = std::get_if<ClipSummary>(subject.get())) {
                m_source.setDisplayMode(mode, *clip);
            } else {
                m_source.setDisplayMode(mode, *std::get<std::shared_ptr<const TextFile>>(*subject));
            }
        });
    }
    return menu;
}

void DocumentViewer::placeReadingMarker()
{
    if (!m_subject || !std::holds_alternative<ClipSummary>(*m_subject) ||
        m_mode != DisplayMode::document || m_documentView == nullptr) {
        return;
    }
    m_marker->setAnchors(m_documentView->blockBounds());
    m_marker->setBlock(Viewer::markedBlock(m_sections, m_source.contentHasFocus(),
                                           m_source.currentSectionIndex()));
}

void DocumentViewer::followReading()
{
    if (!m_subject || !std::holds_alternative<ClipSummary>(*m_subject) ||
        m_mode != DisplayMode::document || m_documentView == nullptr ||
        !m_documentView->isVisible()) {
        return;
    }
    const BlockBounds &bounds = m_documentView->blockBounds();
    const QWidget *viewport = m_scroll->viewport();
    const auto reading = Viewer::readingBlock(
        Viewer::stops(m_sections),
        [&](int block) -> std::optional<std::pair<double, double>> {
            const auto rect = bounds.rect(block, viewport);
            if (!rect) {
                return std::nullopt;
            }
            return std::pair{rect->top(), rect->bottom()};
        },
        viewport->height());
    if (reading == m_reading) {
        return;
    }
    // The first value only sets where reading starts; a change is the reader's move.
    const bool first = !m_reading.has_value();
    m_reading = reading;
    if (!first && reading) {
        m_source.noteScrolled(*reading, std::get<ClipSummary>(*m_subject));
    }
}

void DocumentViewer::scrollToSection()
{
    m_followsEnd = false;
    if (!m_subject) {
        return;
    }
    const auto *clip = std::get_if<ClipSummary>(&*m_subject);
    if (clip == nullptr || !m_mode) {
        return;
    }
    if (*m_mode == DisplayMode::text && m_textView != nullptr) {
        const auto content = Viewer::cleanedText(*clip, m_source);
        m_textView->setScroll(content.scrollTarget, content.scrollRequest);
        return;
    }
    if (*m_mode != DisplayMode::document || m_documentView == nullptr) {
        return;
    }
    const auto jump =
        Viewer::sectionScroll(m_source.sections(*clip), m_source.currentSectionIndex());
    if (!jump) {
        return;
    }
    QWidget *block = m_documentView->blockView(jump->block);
    if (block == nullptr) {
        return;
    }
    // The column grew while the blocks were built: settle the layout before measuring.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int top = block->mapTo(m_page, QPoint(0, 0)).y();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int target =
        std::clamp(top - static_cast<int>(jump->anchor * m_scroll->viewport()->height()),
                   bar->minimum(), bar->maximum());
    m_scrollTarget = target;
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

} // namespace morvane
