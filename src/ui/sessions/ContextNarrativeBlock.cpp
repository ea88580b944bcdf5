/*
 * Builds the narrative card from one session state and the narrative model, replacing the old
 * content each time. setState() and the model's two signals lead to rebuild(), which reads a
 * presenter and lays out heading, lines and counted facts from it. Requests go the other way
 * through consider(): with false from showEvent() and setState(), with true from the rewrite
 * button. Nothing is read back from that call; changes arrive through the model's signals,
 * filtered by session id.
 */
#include "ui/sessions/ContextNarrativeBlock.hpp"

#include <cmath>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/sessions/ContextNarrativePresenter.hpp"
#include "ui/sessions/FramedLabel.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// The rewrite button: a bare symbol in the tertiary text colour, dimmed while disabled.
class RewriteButton : public QAbstractButton {
public:
    // The square is sized once from the zoom, with 6 added to the symbol's size: if pt(10) gives
    // 12.5, the edge is 18.5 rounded up to 19.
    RewriteButton(const QString &symbol, double zoom) : m_symbol(symbol), m_zoom(zoom)
    {
        const int edge = static_cast<int>(std::ceil(SessionsLook(nullptr, zoom).pt(10) + 6));
        setFixedSize(edge, edge);
        clickable(this);
        new EnvironmentFollower(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const SessionsLook look(this, m_zoom);
        QPainter painter(this);
        const double size = look.pt(10);
        // Centred in the button: a symbol of 12.5 in a square of 19 starts 3.25 from the left and
        // the top.
        const QRectF target((width() - size) / 2, (height() - size) / 2, size, size);
        SymbolImage::paintTinted(painter, target, m_symbol,
                                 look.color(&MorvanePalette::textTertiary, isEnabled() ? 1 : 0.5));
    }

private:
    QString m_symbol;
    double m_zoom;
};

QWidget *lineRow(const ContextNarrativePresenter::Line &line, double zoom)
{
    const SessionsLook look(nullptr, zoom);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look.px(10));
    auto *kind = new SessionLabel(line.label, {9.5, FontWeight::medium, line.tint, 0.8}, zoom);
    // A fixed width makes the texts of all rows start at the same place, however long the kind is.
    kind->setFixedWidth(look.px(92));
    // Lowers the 9.5 caption a little against the 12 text, since both are aligned by their tops.
    kind->setContentsMargins(0, look.px(2), 0, 0);
    kind->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    kind->setToolTip(line.help);
    layout->addWidget(kind, 0, Qt::AlignTop);
    layout->addWidget(SessionLabel::wrapped(
                          line.text, {12, FontWeight::regular, &MorvanePalette::textPrimary}, zoom),
                      1, Qt::AlignTop);
    row->setAccessibleName(line.accessibleName);
    return row;
}

// Serves both forms of the card: alone when generation is unavailable, below the narrative or its
// empty text otherwise.
QWidget *anchorRow(const ContextNarrativePresenter &presenter, double zoom)
{
    const SessionsLook look(nullptr, zoom);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, look.px(2), 0, 0);
    layout->setSpacing(look.px(8));
    const QString facts = presenter.anchor();
    layout->addWidget(SessionLabel::wrapped(facts,
                                            SessionLabel::Style(11, FontWeight::regular,
                                                                &MorvanePalette::textSecondary)
                                                .monospaced(),
                                            zoom),
                      1, Qt::AlignBaseline);
    layout->addSpacing(look.px(8));
    layout->addWidget(new SessionLabel(ContextNarrativePresenter::anchorCaption(),
                                       {9.5, FontWeight::regular, &MorvanePalette::textTertiary},
                                       zoom),
                      0, Qt::AlignBaseline);
    row->setAccessibleName(facts + QStringLiteral(", ") +
                           ContextNarrativePresenter::anchorCaption());
    return row;
}

} // namespace

ContextNarrativeBlock::ContextNarrativeBlock(const ClaudeSessionState &state,
                                             ContextNarrativeModel &narratives, Now now,
                                             double zoom, QWidget *parent)
    : QWidget(parent), m_state(state), m_narratives(&narratives), m_now(std::move(now)),
      m_zoom(zoom), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    // The id is compared when a signal arrives, not when it is connected, so after setState() the
    // card follows the new session and ignores news of the old one.
    const auto follow = [this](const QString &sessionID) {
        if (sessionID == QString::fromStdString(m_state.session.id.rawValue)) {
            rebuild();
        }
    };
    connect(&narratives, &ContextNarrativeModel::narrativeChanged, this, follow);
    connect(&narratives, &ContextNarrativeModel::statusChanged, this, follow);
    // Shows the trigger the first state without using its answer; the model is not asked from the
    // constructor.
    m_trigger.changed(m_state);
    rebuild();
}

void ContextNarrativeBlock::setState(const ClaudeSessionState &state)
{
    // Stored first, because the signal filter compares ids with it and consider() passes it on.
    m_state = state;
    const bool ask = m_trigger.changed(m_state);
    rebuild();
    if (ask) {
        consider(false);
    }
}

void ContextNarrativeBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Minimising and restoring the window sends spontaneous events, which leave the trigger as it
    // is. Only a show made by the program can count as appearing and ask the model.
    if (!event->spontaneous() && !m_trigger.isOnScreen() && m_trigger.appeared(m_state)) {
        consider(false);
    }
}

void ContextNarrativeBlock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_trigger.disappeared();
    }
}

void ContextNarrativeBlock::consider(bool userRequested)
{
    // The model may be destroyed before the card; the QPointer is then null and the request is
    // dropped.
    if (m_narratives) {
        m_narratives->consider(m_state, userRequested, m_now());
    }
}

void ContextNarrativeBlock::rebuild()
{
    if (m_content) {
        // deleteLater() frees the old content only once the event loop runs, so it is hidden at
        // once to keep it from showing together with the new one. Deleting it on the spot would be
        // wrong, because a click on the rewrite button inside it can lead here.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The button goes with the old content, so the pointer is cleared before any early return; it
    // stays null in the unavailable form.
    m_rewrite = nullptr;
    if (!m_narratives) {
        return;
    }
    const ContextNarrativePresenter presenter(
        m_state, ContextNarrativePresenter::read(*m_narratives, m_state.session.id), m_now());
    const SessionsLook look(this, m_zoom);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look.px(8));
    // With generation unavailable there is no heading and no button, just the facts, whose tooltip
    // carries the explanation.
    if (!presenter.isAvailable()) {
        auto *anchor = anchorRow(presenter, m_zoom);
        anchor->setToolTip(presenter.unavailableHelp());
        column->addWidget(anchor);
        m_column->addWidget(m_content);
        return;
    }

    auto *trailing = new QWidget;
    auto *badges = new QHBoxLayout(trailing);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(look.px(8));
    if (presenter.isStale()) {
        auto *stale = new FramedLabel(ContextNarrativePresenter::staleText(),
                                      {8.5, FontWeight::medium, &MorvanePalette::branch, 0.8},
                                      m_zoom, nullptr, &MorvanePalette::branch, 0.5, 3);
        stale->setContentsMargins(look.px(5), look.px(1.5), look.px(5), look.px(1.5));
        stale->setToolTip(ContextNarrativePresenter::staleHelp());
        badges->addWidget(stale);
    }
    badges->addWidget(new SessionLabel(presenter.badge(),
                                       {9.5, FontWeight::regular, presenter.badgeTint()}, m_zoom));
    auto *rewrite = new RewriteButton(presenter.refreshSymbol(), m_zoom);
    rewrite->setEnabled(presenter.isRefreshEnabled());
    rewrite->setToolTip(presenter.refreshHelp());
    rewrite->setAccessibleName(ContextNarrativePresenter::refreshAccessibleName());
    connect(rewrite, &QAbstractButton::clicked, this, [this] { consider(true); });
    badges->addWidget(rewrite);
    m_rewrite = rewrite;
    column->addWidget(new PaneHeader(ContextNarrativePresenter::title(), trailing, m_zoom));

    if (presenter.hasNarrative()) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(look.px(6));
        for (const auto &line : presenter.lines()) {
            lines->addWidget(lineRow(line, m_zoom));
        }
        column->addLayout(lines);
        if (const auto note = presenter.note(); !note.isEmpty()) {
            column->addWidget(SessionLabel::wrapped(
                note, {10.5, FontWeight::regular, presenter.noteTint()}, m_zoom));
        }
    } else {
        column->addWidget(SessionLabel::wrapped(
            presenter.emptyText(), {11.5, FontWeight::regular, &MorvanePalette::textTertiary},
            m_zoom));
    }
    // Added outside the branches above, so the facts appear with or without a narrative.
    column->addWidget(anchorRow(presenter, m_zoom));
    m_column->addWidget(m_content);
}

} // namespace morvane
