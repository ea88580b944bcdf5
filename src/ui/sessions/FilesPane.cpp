#include "ui/sessions/FilesPane.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/sessions/SessionPaneTexts.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/text/RelativeTime.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/ElidedSessionLabel.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SymbolLabel.hpp"

namespace morvane {
namespace {

QWidget *fileRow(const FileActivityTally::Activity &activity, Date now, double zoom)
{
    const auto look = FilesRule::row(activity);
    const SessionsLook sizes(nullptr, zoom);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, sizes.px(4), 0, sizes.px(4));
    line->setSpacing(sizes.px(10));
    auto *glyph =
        new SymbolLabel(look.symbol, QString(), {11, FontWeight::regular, look.tint}, zoom);
    glyph->setFixedWidth(sizes.px(14));
    line->addWidget(glyph);
    auto *name = new ElidedSessionLabel(
        look.name, Qt::ElideMiddle,
        SessionLabel::Style(11, FontWeight::regular, &MorvanePalette::textPrimary)
            .systemMonospaced(),
        zoom);
    name->setToolTip(QString::fromStdString(activity.path));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    name->setMinimumWidth(0);
    line->addWidget(name, 0);
    if (!look.badge.isEmpty()) {
        line->addWidget(new SessionLabel(
            look.badge,
            SessionLabel::Style(10, FontWeight::regular, &MorvanePalette::textTertiary)
                .monospaced(),
            zoom));
    }
    line->addStretch(1);
    line->addSpacing(sizes.px(8));
    line->addWidget(
        new SessionLabel(QString::fromStdString(RelativeTime::string(activity.lastTouchedAt, now)),
                         {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom));
    row->setAccessibleName(look.accessibleName);
    return row;
}

} // namespace

FilesPane::FilesPane(const ClaudeSessionState &state, double zoom, QWidget *parent)
    : PaneColumn(16, zoom, parent)
{
    const SessionsLook look(this, zoom);
    const auto tally = FilesRule::tally(state);
    if (tally.files.empty()) {
        auto *empty = new SessionLabel(
            FilesRule::emptyText(), {12, FontWeight::regular, &MorvanePalette::textTertiary}, zoom);
        empty->setContentsMargins(0, look.px(4), 0, 0);
        add(empty);
        return;
    }
    auto *summary = new QVBoxLayout;
    summary->setSpacing(look.px(4));
    summary->addWidget(new PaneHeader(
        QStringLiteral("Files"), new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom), zoom));
    summary->addWidget(new SessionLabel(FilesRule::headline(tally),
                                        {12, FontWeight::regular, &MorvanePalette::textSecondary},
                                        zoom));
    add(summary);
    const Date now = Clock::now();
    for (const auto &group : tally.groups) {
        auto *block = new QVBoxLayout;
        block->setSpacing(look.px(2));
        block->addWidget(new PaneHeader(
            QString::fromStdString(group.directory),
            new SessionLabel(FilesRule::groupCount(group.files.size()),
                             {9.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom),
            zoom));
        for (const auto &activity : group.files) {
            block->addWidget(fileRow(activity, now, zoom));
        }
        add(block);
    }
}

} // namespace morvane
