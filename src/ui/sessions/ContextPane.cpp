/*
 * Composes the context tab from two optional, long-lived blocks and two holders whose content is
 * replaced. The constructor adds them in reading order: narrative, window, advice, lower part.
 * setState() passes the state on to the blocks, which keep their own triggers, and then calls
 * fill(), which empties m_window and m_lower and builds them again. m_inventoryOpen carries the
 * user's open or closed choice across such a refill. The helper functions turn the output of
 * ContextPaneRule into row widgets.
 */
#include "ui/sessions/ContextPane.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/sessions/ContextPanePresenter.hpp"
#include "core/text/RelativeTime.hpp"
#include "ui/sessions/CompactAdviceBlock.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/ContextNarrativeBlock.hpp"
#include "ui/sessions/ContextSegmentedBar.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SymbolLabel.hpp"

namespace morvane {
namespace {

// A thin bar: the share in the row's tint over a sunken track.
class ShareBar : public QWidget {
public:
    // The share is clamped, so 1.2 fills the track and -0.1 leaves it empty instead of drawing
    // outside it. The height is fixed from the zoom here, while the width is left to the layout.
    ShareBar(double fraction, PaletteRole tint, double zoom)
        : m_fraction(std::clamp(fraction, 0.0, 1.0)), m_tint(tint), m_zoom(zoom)
    {
        setFixedHeight(SessionsLook(this, zoom).px(7));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const SessionsLook look(this, m_zoom);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = rect();
        // Half the height gives round ends: a track 7 high gets a radius of 3.5.
        const double radius = track.height() / 2;
        painter.setBrush(look.color(&MorvanePalette::surfaceSunken));
        painter.drawRoundedRect(track, radius, radius);
        painter.setBrush(look.color(m_tint));
        // The filled width is the track's times the share: 200 at 0.35 gives 70, from the left
        // edge.
        painter.drawRoundedRect(
            QRectF(track.left(), track.top(), track.width() * m_fraction, track.height()), radius,
            radius);
    }

private:
    double m_fraction;
    PaletteRole m_tint;
    double m_zoom;
};

SessionLabel *text(const QString &content, double size, PaletteRole role, double zoom)
{
    return SessionLabel::wrapped(content, {size, FontWeight::regular, role}, zoom);
}

// One part of the breakdown as label, bar, token count and percentage. The bar alone stretches and
// the other three have fixed widths, so the bars of all rows share one start and one length and
// can be compared by eye. At unscaled sizes a row 400 wide loses 108 + 54 + 34 to the texts and 30
// to three gaps, which leaves 174 for the bar; a fraction of 0.5 fills 87 of it.
QWidget *compositionRow(const ContextPaneRule::CompositionRow &row, double zoom)
{
    const SessionsLook look(nullptr, zoom);
    auto *widget = new QWidget;
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(look.px(10));
    auto *label = new SessionLabel(
        row.label, {11.5, FontWeight::regular, &MorvanePalette::textSecondary}, zoom);
    label->setFixedWidth(look.px(108));
    line->addWidget(label);
    line->addWidget(new ShareBar(row.fraction, row.tint, zoom), 1);
    auto *tokens = new SessionLabel(
        row.tokensText(),
        SessionLabel::Style(11, FontWeight::regular, &MorvanePalette::textPrimary).monospaced(),
        zoom);
    tokens->setFixedWidth(look.px(54));
    // Right alignment in a monospaced font puts the digits of successive rows under each other.
    tokens->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(tokens);
    auto *percent = new SessionLabel(
        row.percentText(),
        SessionLabel::Style(10.5, FontWeight::regular, &MorvanePalette::textTertiary).monospaced(),
        zoom);
    percent->setFixedWidth(look.px(34));
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(percent);
    widget->setAccessibleName(row.accessibleName());
    return widget;
}

// Takes the time from the caller so that every row of one fill measures its age from the same
// moment.
QWidget *compactionRow(const ClaudeSessionState &state, const ClaudeCompactSummary &summary,
                       Date now, double zoom)
{
    const SessionsLook look(nullptr, zoom);
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, look.px(4), 0, look.px(4));
    column->setSpacing(look.px(3));
    auto *top = new QHBoxLayout;
    top->setSpacing(look.px(8));
    top->addWidget(new SymbolLabel(QStringLiteral("arrow.trianglehead.2.clockwise"), QString(),
                                   {10.5, FontWeight::regular, &MorvanePalette::hash}, zoom));
    top->addWidget(new SessionLabel(ContextPaneRule::compactionHeadline(summary),
                                    {12, FontWeight::regular, &MorvanePalette::textPrimary}, zoom));
    top->addStretch(1);
    top->addWidget(
        new SessionLabel(QString::fromStdString(RelativeTime::string(summary.occurredAt, now)),
                         {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom));
    column->addLayout(top);
    // An empty text means there is nothing to say, and the line is left out rather than added as a
    // blank label. The tools line below follows the same rule.
    if (const auto held =
            ContextPaneRule::eventsHeldText(ContextPaneRule::eventsHeld(state, summary));
        !held.isEmpty()) {
        column->addWidget(text(held, 11, &MorvanePalette::textSecondary, zoom));
    }
    if (const auto tools = ContextPaneRule::discoveredToolsText(summary); !tools.isEmpty()) {
        column->addWidget(text(tools, 11, &MorvanePalette::textTertiary, zoom));
    }
    return widget;
}

// A foldable list: the checkable button shows or hides the content and reports each change through
// the callback. The caller has to keep the open state, as the whole widget is thrown away at the
// next refill.
QWidget *inventory(const std::vector<ContextPaneRule::InventoryRow> &rows, bool open, double zoom,
                   std::function<void(bool)> toggled)
{
    const SessionsLook look(nullptr, zoom);
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *toggle = new QToolButton;
    toggle->setText(QStringLiteral("Per-section inventory"));
    toggle->setCheckable(true);
    // Set before the connection below exists, so the starting state does not reach the callback.
    toggle->setChecked(open);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setFont(look.ui(11.5, FontWeight::medium));
    column->addWidget(toggle);
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, look.px(6), 0, 0);
    list->setSpacing(look.px(2));
    for (const auto &[label, value] : rows) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, look.px(3), 0, look.px(3));
        line->setSpacing(look.px(10));
        line->addWidget(new SessionLabel(
            label, {11.5, FontWeight::regular, &MorvanePalette::textSecondary}, zoom));
        line->addStretch(1);
        line->addWidget(new SessionLabel(
            value,
            SessionLabel::Style(11.5, FontWeight::regular, &MorvanePalette::textPrimary)
                .monospaced(),
            zoom));
        line->addWidget(new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom));
        row->setAccessibleName(label + QStringLiteral(", ") + value);
        list->addWidget(row);
    }
    content->setVisible(open);
    column->addWidget(content);
    // The content is the context object, so the connection ends with it; the lambda also touches
    // the button, a sibling under the same widget. The callback is moved in, since the parameter
    // ends with this function.
    QObject::connect(toggle, &QToolButton::toggled, content,
                     [toggle, content, toggled = std::move(toggled)](bool isOpen) {
                         toggle->setArrowType(isOpen ? Qt::DownArrow : Qt::RightArrow);
                         content->setVisible(isOpen);
                         toggled(isOpen);
                     });
    return widget;
}

} // namespace

ContextPane::ContextPane(const ClaudeSessionState &state, ContextNarrativeModel *narratives,
                         CompactAdvisorModel *advisor, ClipboardPasteController *paste, Now now,
                         double zoom, QWidget *parent)
    : PaneColumn(19, zoom, parent), m_now(std::move(now)), m_zoom(zoom), m_window(new QWidget),
      m_lower(new QWidget)
{
    const SessionsLook look(this, zoom);
    // Each block exists only if its model was passed, which is why setState() tests the pointers.
    if (narratives) {
        // m_now is copied into the blocks, not moved, because fill() needs it too.
        m_narrative = new ContextNarrativeBlock(state, *narratives, m_now, zoom);
        add(m_narrative);
    }
    // The two holders stay in the column for good, so refilling them cannot change the order of
    // the sections.
    add(m_window);
    if (advisor) {
        m_advice = new CompactAdviceBlock(state, *advisor, paste,
                                          CompactAdvicePresenter::Placement::pane, m_now, zoom);
        add(m_advice);
    }
    add(m_lower);
    fill(state);
}

void ContextPane::setState(const ClaudeSessionState &state)
{
    if (m_narrative) {
        m_narrative->setState(state);
    }
    if (m_advice) {
        m_advice->setState(state);
    }
    fill(state);
}

void ContextPane::fill(const ClaudeSessionState &state)
{
    const double zoom = m_zoom;
    const SessionsLook look(this, zoom);
    for (QWidget *holder : {m_window, m_lower}) {
        // The old layout must go before a new one can be set on the same widget, and deleting it
        // leaves the child widgets alive. On the first call there is none, and deleting null does
        // nothing.
        delete holder->layout();
        // Direct children only: each takes its descendants with it, so a recursive list would hold
        // pointers already freed and delete them twice.
        qDeleteAll(holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
    auto *window = new QVBoxLayout(m_window);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(look.px(7));
    window->addWidget(new PaneHeader(QStringLiteral("Context window"),
                                     new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom),
                                     zoom));
    // back() needs at least one sample, so the empty case gets a text instead of the bar.
    if (state.contextSamples.empty()) {
        window->addWidget(
            text(ContextPaneRule::noReading(), 12, &MorvanePalette::textTertiary, zoom));
    } else {
        window->addWidget(new ContextSegmentedBar(state.contextSamples.back(), true, zoom));
    }

    auto *lower = new QVBoxLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(look.px(19));
    auto *breakdown = new QVBoxLayout;
    breakdown->setSpacing(look.px(8));
    breakdown->addWidget(new PaneHeader(
        QStringLiteral("What is in it"),
        new ConfidenceBadge(ClaudeConfidence::inferred,
                            QStringLiteral("estimated from content Morvane holds"), zoom),
        zoom));
    const auto rows = ContextPaneRule::composition(state);
    // An empty breakdown keeps its heading and explains itself, whereas the compaction and
    // inventory sections below disappear when they have nothing to list.
    if (rows.empty()) {
        breakdown->addWidget(text(ContextPaneRule::emptyComposition(state), 12,
                                  &MorvanePalette::textTertiary, zoom));
    } else {
        auto *list = new QVBoxLayout;
        list->setSpacing(look.px(5));
        for (const auto &row : rows) {
            list->addWidget(compositionRow(row, zoom));
        }
        breakdown->addLayout(list);
    }
    lower->addLayout(breakdown);

    if (!state.compactions.empty()) {
        auto *compaction = new QVBoxLayout;
        compaction->setSpacing(look.px(8));
        compaction->addWidget(new PaneHeader(
            QStringLiteral("Compaction"),
            new SessionLabel(ContextPaneRule::compactionCount(state.compactions.size()),
                             {9.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom),
            zoom));
        const Date now = m_now();
        for (const auto &summary : state.compactions) {
            compaction->addWidget(compactionRow(state, summary, now, zoom));
        }
        lower->addLayout(compaction);
    }

    if (const auto rowsHeld = ContextPaneRule::inventory(state); !rowsHeld.empty()) {
        // The choice outlives the widgets: opening the list sets m_inventoryOpen to true, and the
        // next fill() builds it already checked and open. The lambda only stores the value;
        // starting a refill from it would delete the button during its own signal.
        lower->addWidget(inventory(rowsHeld, m_inventoryOpen, zoom,
                                   [this](bool open) { m_inventoryOpen = open; }));
    }
}

} // namespace morvane
