/*
 * Lays out a session summary once, in the constructor, from what a temporary SummaryBlockPresenter
 * decides. The presenter's form sets how far the building goes: none hides the block, observed
 * stops after heading and goal, and generated adds a badge, labelled rows and a tooltip. No
 * summary or time is kept, so new data or a later time needs a new block.
 */
#include "ui/sessions/SummaryBlock.hpp"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/sessions/SummaryBlockPresenter.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

SummaryBlock::SummaryBlock(std::optional<ClaudeSummary> summary,
                           std::optional<QString> deterministicGoal, Date now, double zoom,
                           QWidget *parent)
    : QWidget(parent)
{
    const SummaryBlockPresenter presenter(std::move(summary), std::move(deterministicGoal), now);
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look.px(7));
    // Maximum lets the block be no taller than its content asks, so spare height in the pane goes
    // elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const auto form = presenter.form();
    if (form == SummaryBlockPresenter::Form::none) {
        // A widget hidden explicitly stays hidden when its parent is shown, and layouts give it no
        // room.
        hide();
        return;
    }

    // Stays null unless the summary is generated, and the header is then given no trailing widget.
    QWidget *trailing = nullptr;
    if (form == SummaryBlockPresenter::Form::generated) {
        trailing = new QWidget;
        auto *badge = new QHBoxLayout(trailing);
        badge->setContentsMargins(0, 0, 0, 0);
        badge->setSpacing(look.px(5));
        badge->addWidget(new SessionLabel(
            QStringLiteral("\u2726"), {9.5, FontWeight::regular, &MorvanePalette::accent}, zoom));
        badge->addWidget(
            new ConfidenceBadge(ClaudeConfidence::inferred, presenter.badgeNote(), zoom));
    }
    column->addWidget(new PaneHeader(presenter.heading(), trailing, zoom));
    auto *goal = new SessionLabel(presenter.goal(),
                                  {13, FontWeight::medium, &MorvanePalette::textPrimary}, zoom);
    goal->setWrapping(form == SummaryBlockPresenter::Form::observed
                          ? SummaryBlockPresenter::observedGoalLines
                          : 0);
    column->addWidget(goal);
    if (form == SummaryBlockPresenter::Form::observed) {
        return;
    }

    auto *rows = new QVBoxLayout;
    rows->setSpacing(look.px(3));
    for (const auto &row : presenter.rows()) {
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(look.px(10));
        auto *label =
            new SessionLabel(row.label.toUpper(),
                             {9.5, FontWeight::medium, &MorvanePalette::textTertiary, 0.7}, zoom);
        // One fixed width for each label lines the values up in a column, although every row is a
        // layout of its own.
        label->setFixedWidth(look.px(62));
        // The two texts share their first baseline.
        const auto drop = QFontMetrics(look.ui(12, FontWeight::regular)).ascent() -
                          QFontMetrics(label->font()).ascent();
        label->setContentsMargins(0, std::max(0, drop), 0, 0);
        layout->addWidget(label, 0, Qt::AlignTop);
        auto *value = new SessionLabel(row.value, {12, FontWeight::regular, row.tint}, zoom);
        value->setWrapping();
        layout->addWidget(value, 1, Qt::AlignTop);
        // Joins the row into one phrase for assistive tools, with the label in its original case
        // rather than the capitals on screen.
        line->setAccessibleName(row.label + QStringLiteral(": ") + row.value);
        rows->addWidget(line);
    }
    column->addLayout(rows);
    setToolTip(presenter.helpTag());
}

} // namespace morvane
