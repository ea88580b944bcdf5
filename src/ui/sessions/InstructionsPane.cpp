/*
 * Lays out the loaded instruction files once, in the constructor, from the state it is given. A
 * summary comes first, then one section per kind, each with a heading and a row per source. The
 * wording, grouping and survival of each kind come from InstructionsRule, while the code here
 * decides only placement and colour.
 */
#include "ui/sessions/InstructionsPane.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/sessions/SessionPaneTexts.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SymbolLabel.hpp"
#include "ui/shared/ElidedLabel.hpp"

namespace morvane {
namespace {

// Builds one row: the path with an optional load reason beneath it, and an optional size at the
// right. The row has no parent yet; the layout it is added to gives it one.
QWidget *instructionRow(const ClaudeInstructionSource &source, double zoom)
{
    // No widget is passed because this look is used only to scale distances, not to find colours
    // or fonts.
    const SessionsLook look(nullptr, zoom);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, look.px(5), 0, look.px(5));
    line->setSpacing(look.px(10));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(look.px(2));
    const auto path = QString::fromStdString(source.path);
    // Cut at its start; the whole path shows on hover.
    texts->addWidget(SessionLabel::elided(
        path, Qt::ElideLeft,
        SessionLabel::Style(11, FontWeight::regular, &MorvanePalette::path).systemMonospaced(),
        zoom));
    // An empty reason adds no label, so the row shrinks to the path alone and leaves no blank
    // line. The size below is treated the same way.
    if (const auto reason = InstructionsRule::loadReasonText(source); !reason.isEmpty()) {
        texts->addWidget(new SessionLabel(
            reason, {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom));
    }
    line->addLayout(texts, 1);
    line->addSpacing(look.px(8));
    if (const auto size = InstructionsRule::sizeText(source); !size.isEmpty()) {
        line->addWidget(new SessionLabel(size,
                                         SessionLabel::Style(11, FontWeight::regular,
                                                             &MorvanePalette::textSecondary)
                                             .monospaced(),
                                         zoom),
                        0, Qt::AlignTop);
    }
    // The name carries the full path, even where the visible text is cut.
    row->setAccessibleName(path);
    return row;
}

QWidget *survivalTag(bool survives, double zoom)
{
    const auto tag = InstructionsRule::tag(survives);
    auto *label = new SymbolLabel(tag.symbol, tag.text, {9.5, FontWeight::regular, tag.tint}, zoom);
    label->setAccessibleName(tag.accessibleName);
    return label;
}

} // namespace

InstructionsPane::InstructionsPane(const ClaudeSessionState &state, double zoom, QWidget *parent)
    : PaneColumn(17, zoom, parent)
{
    const SessionsLook look(this, zoom);
    const auto &sources = state.instructions;
    // The early return keeps the summary and its survival line from being built for an empty list.
    if (sources.empty()) {
        addEmptyText(InstructionsRule::emptyText(), zoom);
        return;
    }
    auto *summary = new QVBoxLayout;
    summary->setSpacing(look.px(4));
    summary->addWidget(new PaneHeader(
        QStringLiteral("Loaded"), new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom), zoom));
    summary->addWidget(new SessionLabel(InstructionsRule::headline(sources),
                                        {12, FontWeight::regular, &MorvanePalette::textSecondary},
                                        zoom));
    bool lost = false;
    // This call must finish before the label is built, because it reports through the pointer
    // whether anything is lost and that flag picks the colour. Folding it into the constructor
    // call below would make the result depend on argument order.
    const auto survival = InstructionsRule::survivalLine(sources, &lost);
    auto *survivalLabel = new SessionLabel(
        survival,
        {11.5, FontWeight::regular, lost ? &MorvanePalette::branch : &MorvanePalette::textTertiary},
        zoom);
    survivalLabel->setWrapping();
    summary->addWidget(survivalLabel);
    add(summary);

    for (const auto &[kind, ofKind] : InstructionsRule::groups(sources)) {
        auto *group = new QVBoxLayout;
        group->setSpacing(look.px(2));
        // Survival is decided by kind, not by file, so a single tag in the heading speaks for
        // every row under it.
        group->addWidget(new PaneHeader(InstructionsRule::groupTitle(kind),
                                        survivalTag(InstructionsRule::survives(kind), zoom), zoom));
        for (const auto &source : ofKind) {
            group->addWidget(instructionRow(source, zoom));
        }
        add(group);
    }
}

} // namespace morvane
