#include "ui/documents/DocumentView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QAbstractScrollArea>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include "app/documents/DocumentLayoutRules.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/shared/Overloaded.hpp"
#include "ui/documents/DocumentBlockView.hpp"
#include "ui/shared/KitSupport.hpp"
#include <limits>

namespace morvane {

namespace {

// Blocks built ahead of the visible area, and the share of idle time a round may take.
constexpr double buildAhead = 800;
constexpr int blocksPerRound = 60;
constexpr qint64 roundBudgetMs = 8;

// The characters of an inline list, counted without building its text.
std::size_t characterCount(const std::vector<DocumentInline> &inlines)
{
    std::size_t count = 0;
    for (const DocumentInline &run : inlines) {
        count += std::visit(
            Overloaded{
                [](const DocumentInline::Text &t) { return t.text.size(); },
                [](const DocumentInline::Code &c) { return c.text.size(); },
                [](const DocumentInline::Identifier &i) { return i.text.size(); },
                [](const DocumentInline::Strong &s) { return characterCount(s.inlines); },
                [](const DocumentInline::Emphasis &e) { return characterCount(e.inlines); },
                [](const DocumentInline::Strikethrough &s) { return characterCount(s.inlines); },
                [](const DocumentInline::Link &l) { return characterCount(l.inlines); },
                [](const auto &) { return std::size_t{1}; },
            },
            run.value);
    }
    return count;
}

const SharedDocument &noDocument()
{
    static const auto none = std::make_shared<const ClaudeDocument>();
    return none;
}

} // namespace

DocumentView::DocumentView(QWidget *parent)
    : QWidget(parent), m_document(noDocument()),
      m_onOpenLink([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      m_environment(new EnvironmentFollower(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_environment, &EnvironmentFollower::changed, this, [this] { restart(); });
    m_style = makeStyle();
}

void DocumentView::setDocument(ClaudeDocument document)
{
    setDocument(std::make_shared<const ClaudeDocument>(std::move(document)));
}

void DocumentView::setDocument(SharedDocument document)
{
    if (document == nullptr) {
        document = noDocument();
    }
    if (m_columnBuilds > 0 && (document == m_document || *document == *m_document)) {
        // Held from now on: the next time it comes, the pointer tells it is the same.
        m_document = std::move(document);
        return;
    }
    // The views of the leading blocks that did not change stay: an edit in a live preview
    // rebuilds from the first block it touched.
    std::size_t kept = 0;
    if (m_columnBuilds > 0) {
        const auto &blocks = document->blocks;
        const auto &shown = m_document->blocks;
        const std::size_t limit =
            std::min({blocks.size(), shown.size(), static_cast<std::size_t>(m_built)});
        while (kept < limit && blocks[kept] == shown[kept]) {
            ++kept;
        }
    }
    m_document = std::move(document);
    restart(static_cast<int>(kept));
}

void DocumentView::setOnCopyCode(std::function<void(const std::string &)> onCopyCode)
{
    m_onCopyCode = std::move(onCopyCode);
    m_style.onCopyCode = [this](const std::string &code) {
        if (m_onCopyCode) {
            m_onCopyCode(code);
        }
    };
}

void DocumentView::setOnOpenLink(std::function<void(const QUrl &)> onOpenLink)
{
    m_onOpenLink = std::move(onOpenLink);
}

void DocumentView::setDocumentDirection(TextDirection direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        restart();
    }
}

void DocumentView::setEverythingSelected(bool selected)
{
    if (selected != m_everythingSelected) {
        m_everythingSelected = selected;
        restart();
    }
}

double DocumentView::spacing() const
{
    return DocumentLayoutRules::blockSpacing(m_style.typography);
}

DocumentStyle DocumentView::makeStyle() const
{
    DocumentStyle style;
    const ViewEnvironment &environment = m_environment->environment();
    style.palette = environment.palette();
    style.typography = environment.typography();
    style.documentDirection = m_direction;
    style.isEverythingSelected = m_everythingSelected;
    // Through this view, so that a callback set later still reaches the blocks.
    style.onCopyCode = [this](const std::string &code) {
        if (m_onCopyCode) {
            m_onCopyCode(code);
        }
    };
    style.onOpenLink = [this](const QUrl &url) {
        if (m_onOpenLink) {
            m_onOpenLink(url);
        }
    };
    return style;
}

void DocumentView::restart(int kept)
{
    ++m_generation;
    ++m_columnBuilds;
    const auto keep = static_cast<std::size_t>(std::clamp(kept, 0, m_built));
    for (std::size_t i = keep; i < m_views.size(); ++i) {
        delete m_views[i];
    }
    m_views.resize(keep);
    m_views.resize(m_document->blocks.size(), nullptr);
    m_tops.resize(keep);
    m_tops.resize(m_document->blocks.size(), 0);
    m_built = static_cast<int>(keep);
    m_bounds = BlockBounds();
    for (std::size_t i = 0; i < keep; ++i) {
        m_bounds.merge(BlockBounds::of(static_cast<int>(i), m_views[i]));
    }
    m_builtBottom = keep == 0 ? 0 : m_tops[keep - 1] + m_views[keep - 1]->height();
    m_buildQueued = false;
    // Kept views were made with the current style: only a column built afresh takes a new one.
    if (keep == 0) {
        m_style = makeStyle();
    }
    m_estimateWidth = -1;
    estimate(layoutWidth());
    if (isVisible()) {
        build(visibleHeight() + buildAhead, blockCount());
    } else {
        m_height = static_cast<int>(std::ceil(m_builtBottom + std::max(0.0, m_unbuiltEstimate)));
        updateGeometry();
    }
    emit blocksChanged();
}

double DocumentView::layoutWidth() const
{
    if (width() > 0 && testAttribute(Qt::WA_Resized)) {
        return width();
    }
    const QWidget *parent = parentWidget();
    return parent != nullptr && parent->width() > 0 ? parent->width() : 640;
}

double DocumentView::visibleHeight() const
{
    for (const QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
            return area->viewport()->height();
        }
    }
    return 1000;
}

void DocumentView::estimate(double width)
{
    if (width == m_estimateWidth) {
        return;
    }
    m_estimateWidth = width;
    m_estimates.resize(m_document->blocks.size());
    m_unbuiltEstimate = 0;
    const double gap = spacing();
    for (std::size_t i = 0; i < m_document->blocks.size(); ++i) {
        m_estimates[i] = estimateHeight(m_document->blocks[i], width) + (i == 0 ? 0 : gap);
        if (static_cast<int>(i) >= m_built) {
            m_unbuiltEstimate += m_estimates[i];
        }
    }
}

double DocumentView::estimateHeight(const DocumentBlock &block, double width) const
{
    const Typography &type = m_style.typography;
    const auto textHeight = [&](const std::vector<DocumentInline> &inlines, double size,
                                double lineSpacing) {
        const double perLine = std::max(1.0, width / (size * 0.5));
        const double characters = static_cast<double>(characterCount(inlines));
        const double lines = std::max(1.0, std::ceil(characters / perLine));
        return lines * (size * 1.25) + (lines - 1) * lineSpacing;
    };
    return std::visit(
        Overloaded{
            [&](const DocumentBlock::Heading &heading) {
                return DocumentLayoutRules::headingTopPadding(heading.level) +
                       textHeight(heading.inlines, type.headingSize(heading.level), 0);
            },
            [&](const DocumentBlock::Paragraph &paragraph) {
                return textHeight(paragraph.inlines, type.bodySize(1.0), type.bodyLineSpacing());
            },
            [&](const DocumentCodeBlock &code) {
                const double lines =
                    1 + static_cast<double>(std::count(code.code.begin(), code.code.end(), '\n'));
                return 58 + lines * (type.monoSize(1.0) * 1.3 +
                                     DocumentLayoutRules::codeLineSpacing(type));
            },
            [&](const DocumentList &list) {
                double height = 0;
                for (const auto &item : list.items) {
                    for (const auto &child : item.blocks) {
                        height += estimateHeight(child, width - 30) + 8;
                    }
                }
                return height;
            },
            [&](const DocumentBlock::BlockQuote &quote) {
                double height = 4;
                for (const auto &child : quote.blocks) {
                    height += estimateHeight(child, width - 14) + 10;
                }
                return height;
            },
            [&](const DocumentTable &table) {
                return 24 + static_cast<double>(table.rows.size() + 1) *
                                (DocumentLayoutRules::cellTextSize(type) * 1.3 + 8);
            },
            [&](const DocumentBlock::ThematicBreak &) { return 9.0; },
        },
        block.value);
}

void DocumentView::build(double height, int count)
{
    const double width = layoutWidth();
    estimate(width);
    const double gap = spacing();
    const int first = m_built;
    const int last = std::min(blockCount(), m_built + count);
    QElapsedTimer clock;
    clock.start();
    while (m_built < last && (m_builtBottom < height || m_built == first)) {
        const auto index = static_cast<std::size_t>(m_built);
        QWidget *view = DocumentBlockView::make(m_document->blocks[index], m_style, this);
        view->setProperty("blockIndex", m_built);
        m_views[index] = view;
        m_bounds.merge(BlockBounds::of(m_built, view));
        const double top = m_built == 0 ? 0 : m_builtBottom + gap;
        const int viewHeight = view->hasHeightForWidth()
                                   ? view->heightForWidth(static_cast<int>(width))
                                   : view->sizeHint().height();
        m_tops[index] = top;
        view->setGeometry(0, static_cast<int>(top), static_cast<int>(width), viewHeight);
        view->show();
        m_builtBottom = top + viewHeight;
        m_unbuiltEstimate -= m_estimates[index];
        ++m_built;
        if (height == std::numeric_limits<double>::infinity() && clock.elapsed() > roundBudgetMs) {
            break;
        }
    }
    const int newHeight =
        static_cast<int>(std::ceil(m_builtBottom + std::max(0.0, m_unbuiltEstimate)));
    if (newHeight != m_height) {
        m_height = newHeight;
        updateGeometry();
    }
    if (m_built > first) {
        emit blocksChanged();
    }
    buildLater();
}

void DocumentView::buildLater()
{
    if (m_built >= blockCount() || m_buildQueued) {
        return;
    }
    m_buildQueued = true;
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation) {
            return;
        }
        m_buildQueued = false;
        build(std::numeric_limits<double>::infinity(), blocksPerRound);
    });
}

QWidget *DocumentView::blockView(int index)
{
    if (index < 0 || index >= blockCount()) {
        return nullptr;
    }
    if (index >= m_built) {
        build(std::numeric_limits<double>::max(), index + 1 - m_built);
    }
    return m_views[static_cast<std::size_t>(index)];
}

void DocumentView::buildAll()
{
    if (blockCount() > 0) {
        blockView(blockCount() - 1);
    }
}

void DocumentView::place(int from)
{
    if (m_placing) {
        return;
    }
    m_placing = true;
    const double width = layoutWidth();
    estimate(width);
    const double gap = spacing();
    double bottom = from > 0 ? m_tops[static_cast<std::size_t>(from - 1)] +
                                   m_views[static_cast<std::size_t>(from - 1)]->height()
                             : 0;
    bool moved = false;
    for (int i = from; i < m_built; ++i) {
        QWidget *view = m_views[static_cast<std::size_t>(i)];
        const double top = i == 0 ? 0 : bottom + gap;
        const int viewHeight = view->hasHeightForWidth()
                                   ? view->heightForWidth(static_cast<int>(width))
                                   : view->sizeHint().height();
        const QRect frame(0, static_cast<int>(top), static_cast<int>(width), viewHeight);
        if (view->geometry() != frame) {
            view->setGeometry(frame);
            moved = true;
        }
        m_tops[static_cast<std::size_t>(i)] = top;
        bottom = top + viewHeight;
    }
    m_builtBottom = bottom;
    const int newHeight =
        static_cast<int>(std::ceil(m_builtBottom + std::max(0.0, m_unbuiltEstimate)));
    if (newHeight != m_height) {
        m_height = newHeight;
        updateGeometry();
    }
    m_placing = false;
    if (moved) {
        emit blocksChanged();
    }
}

int DocumentView::heightForWidth(int) const
{
    return m_height;
}

QSize DocumentView::sizeHint() const
{
    return {static_cast<int>(layoutWidth()), m_height};
}

void DocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column's height follows the blocks built; only a new width moves them.
    if (event->size().width() != event->oldSize().width()) {
        place(0);
    }
}

void DocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_built == 0 && blockCount() > 0) {
        build(visibleHeight() + buildAhead, blockCount());
    }
}

bool DocumentView::event(QEvent *event)
{
    // A block whose size changed (a table or code block measuring itself) moves the
    // blocks below it.
    if (event->type() == QEvent::LayoutRequest) {
        place(0);
    }
    return QWidget::event(event);
}

} // namespace morvane
