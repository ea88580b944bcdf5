/*
 * Shows the advisor's compaction advice for one session and rebuilds it whenever something it
 * depends on changes. setState(), the advisor's two signals and the copied mark lead to rebuild(),
 * which reads a fresh presenter and either replaces m_content or hides the block. m_trigger
 * decides when consider() should ask the advisor, on appearing or after a changed state. m_content
 * is also the sign that there is something to show: while it is null, consider() does nothing.
 */
#include "ui/sessions/CompactAdviceBlock.hpp"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/clipboard/ClipboardPasteController.hpp"
#include "ui/sessions/FramedLabel.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

using Placement = CompactAdvicePresenter::Placement;

CompactAdviceBlock::CompactAdviceBlock(const ClaudeSessionState &state,
                                       CompactAdvisorModel &advisor,
                                       ClipboardPasteController *paste, Placement placement,
                                       Now now, double zoom, QWidget *parent)
    : QWidget(parent), m_state(state), m_advisor(&advisor), m_paste(paste), m_placement(placement),
      m_now(std::move(now)), m_zoom(zoom), m_column(new QVBoxLayout(this))
{
    // Lets the trigger see the first state. The answer is dropped here, since the advisor is asked
    // only from setState() and showEvent().
    m_trigger.changed(m_state);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&m_copied, &CopiedMark::changed, this, &CompactAdviceBlock::rebuild);
    connect(&advisor, &CompactAdvisorModel::adviceChanged, this, [this] { rebuild(); });
    connect(&advisor, &CompactAdvisorModel::statusChanged, this, [this] { rebuild(); });
    rebuild();
}

void CompactAdviceBlock::setState(const ClaudeSessionState &state)
{
    m_state = state;
    // The trigger is asked before rebuild(), but consider() waits until after it, because it
    // depends on the m_content that rebuild() creates or clears.
    const bool ask = m_trigger.changed(m_state);
    rebuild();
    if (ask && m_trigger.isOnScreen()) {
        consider();
    }
}

void CompactAdviceBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and do
    // not count as appearing. The isOnScreen() test keeps appeared() from being asked again while
    // the block already counts as shown.
    if (!event->spontaneous() && !m_trigger.isOnScreen() && m_trigger.appeared(m_state)) {
        consider();
    }
}

void CompactAdviceBlock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_trigger.disappeared();
    }
}

void CompactAdviceBlock::consider()
{
    if (m_advisor && m_content) {
        m_advisor->consider(m_state, m_now());
    }
}

void CompactAdviceBlock::copy(const CompactOption &option)
{
    if (m_paste) {
        m_paste->copyText(option.text);
    }
    // The mark's change signal is connected to rebuild(), which gives this strategy's button the
    // copied wording.
    m_copied.mark(option.strategy);
}

void CompactAdviceBlock::rebuild()
{
    if (m_content) {
        // deleteLater() rather than delete: a click on a copy button can lead here through copy()
        // while that button, which sits inside m_content, is still sending its signal. With the
        // pointer cleared first, the early returns below leave the block without content.
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (!m_advisor) {
        hide();
        return;
    }
    const CompactAdvicePresenter presenter(CompactAdvicePresenter::read(*m_advisor, m_state),
                                           m_placement, m_now());
    if (!presenter.isVisible()) {
        hide();
        return;
    }
    // Kept for paintEvent(), which draws the banner's frame when this presenter is long gone.
    m_tint = presenter.tint();
    const SessionsLook look(this, m_zoom);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    // Only the banner paints a frame, so only it needs room between the edge and the content.
    const int pad = m_placement == Placement::banner ? look.px(12) : 0;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(look.px(9));

    auto *trailing = new QWidget;
    auto *badges = new QHBoxLayout(trailing);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(look.px(8));
    auto *tag =
        new FramedLabel(presenter.tag(), {8.5, FontWeight::medium, presenter.tint(), 0.8}, m_zoom,
                        nullptr, presenter.tint(), CompactAdvicePresenter::tagFrameOpacity, 3);
    tag->setContentsMargins(look.px(5), look.px(1.5), look.px(5), look.px(1.5));
    badges->addWidget(tag);
    badges->addWidget(new SessionLabel(
        presenter.badge(), {9.5, FontWeight::regular, &MorvanePalette::textTertiary}, m_zoom));
    column->addWidget(new PaneHeader(presenter.title(), trailing, m_zoom));

    if (const auto explanation = presenter.explanation(); !explanation.isEmpty()) {
        auto *label = new SessionLabel(
            explanation, {11.5, FontWeight::regular, &MorvanePalette::textSecondary}, m_zoom);
        label->setWrapping();
        column->addWidget(label);
    }
    for (const auto &option : presenter.options()) {
        // Rows are told apart by strategy alone, so two options sharing one would both read as
        // copied.
        const bool copied = m_copied.strategy() == option.strategy;
        auto *row = new QVBoxLayout;
        row->setContentsMargins(0, look.px(4), 0, look.px(4));
        row->setSpacing(look.px(5));
        auto *top = new QHBoxLayout;
        top->setSpacing(look.px(8));
        top->addWidget(new SessionLabel(CompactAdvicePresenter::label(option.strategy),
                                        {12.5, FontWeight::medium, &MorvanePalette::textPrimary},
                                        m_zoom));
        auto *when =
            new SessionLabel(CompactAdvicePresenter::whenToChoose(option.strategy),
                             {11, FontWeight::regular, &MorvanePalette::textTertiary}, m_zoom);
        when->setWrapping();
        top->addWidget(when, 1);
        top->addSpacing(look.px(8));
        auto *button =
            new QPushButton(copied ? QStringLiteral("\u2713 Copied") : QStringLiteral("Copy"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(CompactAdvicePresenter::copyHelp());
        button->setAccessibleName(QStringLiteral("Copy ") +
                                  CompactAdvicePresenter::label(option.strategy));
        button->setFont(look.ui(10.5, FontWeight::medium));
        QPalette colours = button->palette();
        colours.setColor(QPalette::ButtonText,
                         look.color(copied ? &MorvanePalette::positive : &MorvanePalette::accent));
        button->setPalette(colours);
        // The option is captured by value: the loop's reference and the local presenter are gone
        // by the time of a click, while the button lives on.
        connect(button, &QPushButton::clicked, this, [this, option] { copy(option); });
        top->addWidget(button, 0, Qt::AlignTop);
        row->addLayout(top);

        auto *text = new FramedLabel(
            QString::fromStdString(option.text),
            SessionLabel::Style(11.5, FontWeight::regular, &MorvanePalette::textSecondary)
                .monospaced(),
            m_zoom, &MorvanePalette::surfaceSunken, nullptr, 1, 5);
        text->setWrapping();
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setContentsMargins(look.px(8), look.px(6), look.px(8), look.px(6));
        row->addWidget(text);
        if (!option.preserves.empty()) {
            auto *chips = new QWidget;
            auto *chipRow = new QHBoxLayout(chips);
            chipRow->setContentsMargins(0, 0, 0, 0);
            chipRow->setSpacing(look.px(5));
            for (const auto &item : option.preserves) {
                auto *chip = new FramedLabel(
                    QString::fromStdString(item),
                    {10, FontWeight::regular, &MorvanePalette::textSecondary}, m_zoom,
                    &MorvanePalette::surfaceRaised, &MorvanePalette::border, 1, -1);
                chip->setContentsMargins(look.px(6), look.px(1.5), look.px(6), look.px(1.5));
                chipRow->addWidget(chip);
            }
            chipRow->addStretch(1);
            chips->setAccessibleName(CompactAdvicePresenter::preservesAccessibleName(option));
            row->addWidget(chips);
        }
        column->addLayout(row);
    }
    if (const auto note = presenter.note(); !note.isEmpty()) {
        auto *label = new SessionLabel(
            note, {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, m_zoom);
        label->setWrapping();
        column->addWidget(label);
    }
    // m_content has no parent until the layout takes it here, which also ties its lifetime to the
    // block.
    m_column->addWidget(m_content);
    // A new block that was never shown is hidden as well, but without this attribute, which
    // explicit show and hide calls set. Leaving such a block alone keeps it from opening as a
    // window of its own before it has a parent.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        show(); // hidden by an earlier state; shown with its parent otherwise
    }
}

void CompactAdviceBlock::paintEvent(QPaintEvent *)
{
    if (m_placement != Placement::banner) {
        return;
    }
    const SessionsLook look(this, m_zoom);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, as a pen of width 1 is centred on its path: for a width of 100 the
    // path runs from 0.5 to 99.5 and the stroke stays within 0 to 100.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = look.pt(10);
    painter.setBrush(look.color(&MorvanePalette::surfaceRaised));
    painter.setPen(QPen(look.color(&MorvanePalette::border), 1));
    painter.drawRoundedRect(shape, radius, radius);
    // No brush for the second pass, which lays the tinted frame over the neutral one without
    // filling the shape again.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.color(m_tint, CompactAdvicePresenter::bannerFrameOpacity), 1));
    painter.drawRoundedRect(shape, radius, radius);
}

} // namespace morvane
