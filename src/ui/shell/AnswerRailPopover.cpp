/*
 * Lays out the popover beside the rail button: an explanation, the watched source with its path, a
 * switch and up to two warnings. The constructor builds the widgets once; `refresh` then copies
 * the presenter's detail into them each time it changes, and `applyLook` sets fonts and colours
 * from the environment. The owner calls `showBeside` to size, place and show it, and learns from
 * `closed` that it has gone. The switch and a press on the button report back to the presenter.
 */
#include "ui/shell/AnswerRailPopover.hpp"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/shell/ClaudeCaptureRailPresenter.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/prompt/FittingHeight.hpp"
#include "ui/prompt/PromptNoteRow.hpp"
#include "ui/prompt/WrappedText.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/SourceAppIcon.hpp"

namespace morvane {
namespace {

constexpr int padding = 14;
// Between the button's edge and the popover.
constexpr int popoverGap = 6;

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain widget paints nothing by itself; this makes it paint its Window colour, which `fill`
    // sets.
    line->setAutoFillBackground(true);
    return line;
}

void fill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

ClaudeAnswerPopover::ClaudeAnswerPopover(ClaudeCaptureRailPresenter &presenter, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_presenter(presenter),
      m_environment(new EnvironmentFollower(this)), m_title(new WrappedText(0, this)),
      m_explanation(new WrappedText(0, this)), m_sourceHeading(new WrappedText(1, this)),
      m_sourceIcon(new SourceAppIcon(
          std::nullopt, QString::fromUtf8(ClaudeCaptureRailPresenter::sourceName), 14, this)),
      m_sourceName(new WrappedText(1, this)), m_path(new WrappedText(1, this)),
      m_switch(new GlassSwitch(QString::fromUtf8(ClaudeCaptureRailPresenter::switchLabel), this)),
      m_caption(new WrappedText(0, this))
{
    setAutoFillBackground(true);
    setFixedWidth(popoverWidth);
    m_title->setText(QString::fromUtf8(ClaudeCaptureRailPresenter::title));
    m_explanation->setText(QString::fromUtf8(ClaudeCaptureRailPresenter::explanation));
    m_sourceHeading->setText(
        QString::fromUtf8(ClaudeCaptureRailPresenter::sourceHeading).toUpper());
    m_sourceName->setText(QString::fromUtf8(ClaudeCaptureRailPresenter::sourceName));
    // The column below places the dividers by index, so both must exist before it is put together.
    for (int i = 0; i < 2; ++i) {
        m_dividers.push_back(divider(this));
    }
    // The warning rows are made once and reused: `refresh` fills and shows as many as there are
    // warnings.
    for (int i = 0; i < 2; ++i) {
        auto *warning =
            new PromptNoteRow(QString::fromUtf8(ClaudeCaptureRailPresenter::warningSymbol), this);
        m_warnings.push_back(warning);
    }

    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(m_title);
    header->addWidget(m_explanation);

    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(m_sourceName);
    names->addWidget(m_path);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(7);
    sourceRow->addWidget(m_sourceIcon, 0, Qt::AlignVCenter);
    sourceRow->addLayout(names, 1);
    auto *source = new QVBoxLayout;
    source->setSpacing(5);
    source->addWidget(m_sourceHeading);
    source->addLayout(sourceRow);

    auto *watching = new QVBoxLayout;
    watching->setSpacing(6);
    watching->addWidget(m_switch);
    watching->addWidget(m_caption);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(m_dividers[0]);
    column->addLayout(source);
    column->addWidget(m_dividers[1]);
    column->addLayout(watching);
    for (auto *warning : m_warnings) {
        column->addWidget(warning);
    }

    connect(m_switch, &QAbstractButton::clicked, this,
            [this](bool on) { m_presenter.setWatching(on); });
    connect(&presenter, &ClaudeCaptureRailPresenter::changed, this, &ClaudeAnswerPopover::refresh);
    connect(m_environment, &EnvironmentFollower::changed, this, &ClaudeAnswerPopover::applyLook);
    // Comes last because it walks the warnings and, through `applyLook`, the dividers made above.
    refresh();
}

void ClaudeAnswerPopover::refresh()
{
    const auto detail = m_presenter.detail();
    m_path->setText(detail.pathLine);
    // Must be set before `applyLook` below, which picks the path's colour by it.
    m_pathMissing = detail.pathMissing;
    // A refresh that reports the state the switch already has leaves the switch alone.
    if (m_switch->isOn() != detail.watching) {
        m_switch->setOn(detail.watching);
    }
    m_caption->setText(detail.caption);
    for (std::size_t i = 0; i < m_warnings.size(); ++i) {
        // With one warning, row 0 is shown with its text and row 1 is hidden and emptied.
        const bool shown = i < detail.warnings.size();
        m_warnings[i]->setVisible(shown);
        m_warnings[i]->setText(shown ? detail.warnings[i] : QString());
    }
    applyLook();
    // More or fewer warnings and a longer caption change the height, so an open popover is fitted
    // again; a hidden one is measured in `showBeside`.
    if (isVisible()) {
        setFixedSize(popoverWidth, fittingHeight(*this, popoverWidth));
    }
}

void ClaudeAnswerPopover::applyLook()
{
    const auto &environment = m_environment->environment();
    const auto &palette = environment.palette();
    const auto &typography = environment.typography();
    const auto ui = [&](double points, FontWeight weight) {
        return TypographyFonts::ui(typography, points, weight);
    };
    fill(this, color(palette.surface));
    for (auto *line : m_dividers) {
        fill(line, color(palette.border));
    }
    m_title->setLook(ui(13, FontWeight::semibold), color(palette.textPrimary));
    m_explanation->setLook(ui(11, FontWeight::regular), color(palette.textSecondary));
    m_sourceHeading->setLook(ui(9.5, FontWeight::semibold), color(palette.textTertiary));
    m_sourceName->setLook(ui(12, FontWeight::medium), color(palette.textPrimary));
    m_path->setLook(TypographyFonts::uiMono(typography, 10, FontWeight::regular),
                    color(m_pathMissing ? palette.negative : palette.textTertiary));
    m_caption->setLook(ui(10.5, FontWeight::regular), color(palette.textTertiary));
    for (auto *warning : m_warnings) {
        warning->setLook(ui(10, FontWeight::regular), ui(10, FontWeight::regular),
                         color(palette.negative));
    }
}

void ClaudeAnswerPopover::showBeside(const QWidget &anchor)
{
    // The size has to be settled first, as the vertical placing below uses `height()`.
    setFixedSize(popoverWidth, fittingHeight(*this, popoverWidth));
    const QRect button = globalRect(anchor);
    const bool rightToLeft = anchor.layoutDirection() == Qt::RightToLeft;
    // QRect's `right()` is the last pixel inside, hence the 1: a button at 10 that is 28 wide has
    // a right of 37, and the popover starts at 44, leaving 6 free. From right to left the popover
    // ends 6 before the button's left edge.
    const int x =
        rightToLeft ? button.left() - popoverGap - popoverWidth : button.right() + 1 + popoverGap;
    int y = button.center().y() - height() / 2;
    // Kept on the screen the button is on.
    if (const QScreen *screen = anchor.screen()) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1079, a popover 300 high centred on 1060 would start at 910 and is
        // moved up to 780. The inner maximum keeps the upper bound from falling below the lower
        // one, which `std::clamp` requires; a popover taller than the area starts at its top.
        y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height()));
    }
    move(x, y);
    show();
}

void ClaudeAnswerPopover::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A window of its own over a window of the same colour: its edge shows where it ends.
    QPainter painter(this);
    painter.setPen(color(m_environment->environment().palette().border));
    // Half a pixel in on each side keeps the outline inside the widget; along the full rectangle,
    // the right and bottom lines would fall outside and be cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ClaudeAnswerPopover::mousePressEvent(QMouseEvent *event)
{
    // The popover opens on its own while the pointer rests on the button. A press outside
    // closes it, and on X11 Qt passes that press on to nothing: clicking the button after
    // a pause on it would only close the popover. The press on the button is its click
    // here, and is not passed on where Qt would, so that it counts once.
    const QWidget *anchor = parentWidget();
    // Worked out before the base class handles the press, since that closes the popover when the
    // press is outside it.
    const bool onAnchor = event->button() == Qt::LeftButton && anchor != nullptr &&
                          !rect().contains(event->position().toPoint()) &&
                          globalRect(*anchor).contains(event->globalPosition().toPoint());
    // Set on every press, to false as well, so that an earlier press on the button does not decide
    // for this one.
    setAttribute(Qt::WA_NoMouseReplay, onAnchor);
    QWidget::mousePressEvent(event);
    if (onAnchor) {
        // By now the popover is hidden and `closed` has been emitted, so the presenter hears of
        // the dismissal before the click. The owner deletes the popover with `deleteLater`, which
        // is why its members can still be used here.
        m_presenter.click();
    }
}

void ClaudeAnswerPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted on hiding, so the owner is told in the same way whether a press outside, Escape or
    // its own call to `close` ended the popover.
    emit closed();
}

} // namespace morvane
