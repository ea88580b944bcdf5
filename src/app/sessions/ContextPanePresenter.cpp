/*
 * Turns a session's state into the rows and sentences of the context tab, in free functions that
 * keep nothing between calls and compute every answer from their arguments. The breakdown runs
 * through one shared helper, so the list of rows and the sentence shown in its place rest on the
 * same estimate. The other functions count or format what the state holds about compactions,
 * instructions and events. Where a count is zero or a figure is absent, most of them leave out the
 * row or the phrase.
 */
#include "app/sessions/ContextPanePresenter.hpp"

#include <cmath>

#include "app/sessions/SessionPaneTexts.hpp"

namespace morvane::ContextPaneRule {

using Category = ContextCompositionEstimator::Category;

QString CompositionRow::tokensText() const
{
    return QStringLiteral("~") + ClaudeCountFormat::abbreviated(tokens);
}

// Each row is rounded by itself, with halves going away from zero, so 0.125 gives "13%". The
// column therefore need not add up to 100: three equal thirds show 33% each.
QString CompositionRow::percentText() const
{
    return QString::number(std::llround(fraction * 100.0)) + QStringLiteral("%");
}

// Speaks the token count in full where tokensText abbreviates it. The percentage is rounded
// exactly as in percentText, so the spoken and the drawn figure agree; keep the two expressions in
// step.
QString CompositionRow::accessibleName() const
{
    return label + QStringLiteral(", an estimated ") + QString::number(tokens) +
           QStringLiteral(" tokens, ") + QString::number(std::llround(fraction * 100.0)) +
           QStringLiteral(" percent");
}

QString label(Category category)
{
    switch (category) {
    case Category::conversation:
        return QStringLiteral("Conversation");
    case Category::toolResults:
        return QStringLiteral("Tool results");
    case Category::instructions:
        return QStringLiteral("Instructions");
    case Category::skillsAndMemory:
        return QStringLiteral("Skills + memory");
    case Category::systemAndTools:
        return QStringLiteral("System + tools");
    }
    // Reached only by a value outside the cases above. Without a default label, a compiler that
    // warns about unhandled enumerators can point here when a category is added.
    return {};
}

PaletteRole tint(Category category)
{
    switch (category) {
    case Category::conversation:
        return &MorvanePalette::accent;
    case Category::toolResults:
        return &MorvanePalette::command;
    case Category::instructions:
        return &MorvanePalette::path;
    case Category::skillsAndMemory:
        return &MorvanePalette::hash;
    case Category::systemAndTools:
        return &MorvanePalette::branch;
    }
    // The neutral colour for a value outside the cases; composition uses the same one for the part
    // that belongs to no category.
    return &MorvanePalette::textTertiary;
}

namespace {

// The single place where the two character constants enter the estimate. Both composition and
// emptyComposition call it, and each call estimates anew from the state.
ContextCompositionEstimator::Composition estimate(const ClaudeSessionState &state)
{
    return ContextCompositionEstimator::estimate(ContextCompositionEstimator::inputs(state),
                                                 charactersPerToken, charactersPerMessage);
}

} // namespace

// Keeps the slices in the order the estimator returns them and puts the remainder last, even when
// it is the largest part. With 10000 tokens observed and slices of 4000 and 2500, the third row
// holds 3500 tokens and the fraction 0.35.
std::vector<CompositionRow> composition(const ClaudeSessionState &state)
{
    const auto estimated = estimate(state);
    std::vector<CompositionRow> rows;
    std::int64_t attributed = 0;
    for (const auto &slice : estimated.slices) {
        rows.push_back({label(slice.category), slice.estimatedTokens, slice.fractionOfObserved,
                        tint(slice.category)});
        attributed += slice.estimatedTokens;
    }
    // Zero when the slices cover the whole total, and negative when the estimates add up to more
    // than was reported. In both cases no remainder row appears.
    const std::int64_t rest = estimated.observedTokens - attributed;
    // Without slices the result must stay empty even if a total was reported, because an empty
    // list is the sign to show emptyComposition instead. As long as no slice is negative, a rest
    // of at least 1 also means an observed total of at least 1, so the division below cannot be by
    // zero.
    if (!rows.empty() && rest >= 1) {
        rows.push_back({QStringLiteral("Not attributed"), rest,
                        static_cast<double>(rest) / static_cast<double>(estimated.observedTokens),
                        &MorvanePalette::textTertiary});
    }
    return rows;
}

// Tells two empty cases apart: no total was reported, so there is nothing to divide, or a total
// exists but no slice could be formed from held data.
QString emptyComposition(const ClaudeSessionState &state)
{
    return estimate(state).observedTokens < 1
               ? QStringLiteral("Nothing to break down yet. The split needs a reported total to "
                                "divide.")
               : QStringLiteral("Morvane holds nothing yet to attribute this window to.");
}

QString noReading()
{
    return QStringLiteral(
        "No context reading yet \u2014 the status line has not reported this session.");
}

QString compactionCount(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 time")
                      : QString::number(count) + QStringLiteral(" times");
}

// Starts with the trigger exactly as recorded. A summary with the trigger "auto" and no token
// count gives just "auto".
QString compactionHeadline(const ClaudeCompactSummary &summary)
{
    QString text = QString::fromStdString(summary.trigger);
    // The optional is tested before it is read, and a count of zero or less is treated like a
    // missing one.
    if (summary.preTokens && *summary.preTokens >= 1) {
        text += QStringLiteral(" \u00B7 ") + ClaudeCountFormat::abbreviated(*summary.preTokens) +
                QStringLiteral(" tokens replaced");
    }
    return text;
}

// Scans the whole list, so it does not depend on the events being sorted. An event with the same
// time as the compaction is not counted.
std::int64_t eventsHeld(const ClaudeSessionState &state, const ClaudeCompactSummary &summary)
{
    return std::count_if(state.events.begin(), state.events.end(),
                         [&](const ClaudeEvent &e) { return e.occurredAt < summary.occurredAt; });
}

QString eventsHeldText(std::int64_t events)
{
    if (events < 1) {
        return {};
    }
    return QStringLiteral("Morvane still holds the ") + QString::number(events) +
           QStringLiteral(" events from before it.");
}

QString discoveredToolsText(const ClaudeCompactSummary &summary)
{
    if (summary.discoveredTools.empty()) {
        return {};
    }
    return QStringLiteral("Tools discovered at compaction: ") +
           QString::number(summary.discoveredTools.size());
}

// Rows appear in a fixed order: the instruction kinds as listed in the table, then messages,
// compactions, events and tasks. A row with nothing to count is omitted, so a state without any of
// these gives an empty vector.
std::vector<InventoryRow> inventory(const ClaudeSessionState &state, const QLocale &locale)
{
    using K = ClaudeInstructionKind;
    const std::vector<std::pair<K, QString>> kinds{
        {K::userGlobal, QStringLiteral("Global instructions")},
        {K::project, QStringLiteral("Project instructions")},
        {K::nested, QStringLiteral("Nested instructions")},
        {K::pathScopedRule, QStringLiteral("Path-scoped rules")},
        {K::skill, QStringLiteral("Skills")},
        {K::memory, QStringLiteral("Memory")}};
    std::vector<InventoryRow> rows;
    // One pass over all instructions for each kind. A source whose kind is missing from the table
    // adds to no row, so a new kind needs an entry there to show up.
    for (const auto &[kind, title] : kinds) {
        std::int64_t files = 0;
        std::int64_t bytes = 0;
        for (const auto &source : state.instructions) {
            if (source.kind == kind) {
                ++files;
                // A negative size counts as zero, so the file is still counted without lowering
                // the sum: sizes 1200 and -1 give two files and 1200 bytes.
                bytes += std::max<std::int64_t>(source.byteCount, 0);
            }
        }
        if (files == 0) {
            continue;
        }
        QString value = FilesRule::groupCount(static_cast<std::size_t>(files));
        if (bytes >= 1) {
            value += QStringLiteral(" \u00B7 ") + ClaudeCountFormat::abbreviated(bytes);
        }
        rows.emplace_back(title, value);
    }
    // Prompts and finished turns both count as messages, so three prompts with two ended turns
    // give 5. These events are counted again in the "Events recorded" row below.
    const auto messages =
        std::count_if(state.events.begin(), state.events.end(), [](const auto &e) {
            return e.kind == ClaudeEventKind::promptSubmitted ||
                   e.kind == ClaudeEventKind::turnEnded;
        });
    if (messages >= 1) {
        rows.emplace_back(QStringLiteral("Messages"), QString::number(messages));
    }
    if (!state.compactions.empty()) {
        rows.emplace_back(QStringLiteral("Compact summaries"),
                          QString::number(state.compactions.size()));
    }
    // The one row formatted through the locale, so a large count gets its digit grouping, such as
    // 12,345 in US English.
    if (!state.events.empty()) {
        rows.emplace_back(QStringLiteral("Events recorded"),
                          locale.toString(static_cast<qlonglong>(state.events.size())));
    }
    if (!state.tasks.empty()) {
        rows.emplace_back(QStringLiteral("Tasks"), QString::number(state.tasks.size()));
    }
    return rows;
}

} // namespace morvane::ContextPaneRule
