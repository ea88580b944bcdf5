/*
 * Builds the strip once from a presenter over the given state: a title row of fixed height, a
 * divider, a row of metric cells and a closing divider. The presenter is a local that supplies the
 * texts and the status and is gone when the constructor returns, so showing a newer state takes a
 * new header.
 */
#include "ui/sessions/SessionHeader.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/sessions/SessionHeaderPresenter.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/StatusDot.hpp"
#include "ui/sessions/SymbolLabel.hpp"

namespace morvane {

SessionHeader::SessionHeader(const ClaudeSessionState &state, double zoom, QWidget *parent)
    : QWidget(parent)
{
    const SessionHeaderPresenter presenter(state);
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title row starts at the top: the desktop draws the title bar above the content.
    auto *title = new QWidget(this);
    title->setFixedHeight(look.px(33));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(look.px(18), 0, look.px(18), 0);
    titleRow->setSpacing(look.px(10));
    titleRow->addWidget(new SessionLabel(
        presenter.projectName(), {12.5, FontWeight::bold, &MorvanePalette::textPrimary}, zoom));
    // The branch is optional; without one the stretch follows the project name directly.
    if (const auto branch = presenter.branch()) {
        titleRow->addWidget(new SymbolLabel(QStringLiteral("arrow.triangle.branch"), *branch,
                                            {11.5, FontWeight::regular, &MorvanePalette::branch},
                                            zoom));
    }
    titleRow->addStretch(1);
    auto *status = new QHBoxLayout;
    status->setSpacing(look.px(5));
    status->addWidget(new StatusDot(presenter.status(), look.pt(8)), 0, Qt::AlignVCenter);
    status->addWidget(new SessionLabel(
        presenter.statusLabel(), {10, FontWeight::regular, &MorvanePalette::textSecondary}, zoom));
    // Holds this much room before the status even when the stretch has shrunk to nothing.
    titleRow->addSpacing(look.px(8));
    titleRow->addLayout(status);
    column->addWidget(title);
    column->addWidget(new Divider(Qt::Horizontal));

    auto *metrics = new QHBoxLayout;
    metrics->setContentsMargins(look.px(18), look.px(12), look.px(18), look.px(12));
    metrics->setSpacing(look.px(32));
    for (const auto &metric : presenter.metrics()) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(look.px(2));
        cell->addWidget(
            new SessionLabel(metric.label.toUpper(),
                             {9.5, FontWeight::medium, &MorvanePalette::textTertiary, 0.7}, zoom));
        auto *value = new SessionLabel(
            metric.value, {12, FontWeight::medium, &MorvanePalette::textPrimary}, zoom);
        // A screen reader gets label and value as one phrase, with the label in its own case: a
        // label "Model" with the value "x" gives "Model: x", under a caption that shows "MODEL".
        value->setAccessibleName(metric.label + QStringLiteral(": ") + metric.value);
        cell->addWidget(value);
        metrics->addLayout(cell);
    }
    // Takes up the spare width, so the cells stay together at the leading side.
    metrics->addStretch(1);
    column->addLayout(metrics);
    column->addWidget(new Divider(Qt::Horizontal));
    // Holds the height at the size hint, so spare height goes to the widgets around the strip and
    // does not stretch its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace morvane
