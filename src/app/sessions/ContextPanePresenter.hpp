#pragma once

// The context tab's figures: what fills the window by estimate (with what no estimate
// accounts for), the compactions the session went through, and the inventory of what the
// program holds about the session.

#include <cstdint>
#include <utility>
#include <vector>

#include <QLocale>
#include <QString>

#include "app/sessions/SessionComponents.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/reduce/ContextCompositionEstimator.hpp"

namespace morvane::ContextPaneRule {

struct CompositionRow {
    QString label;
    std::int64_t tokens = 0;
    double fraction = 0;
    PaletteRole tint;

    QString tokensText() const;  // "~12.3k"
    QString percentText() const; // "13%"
    QString accessibleName() const;
};

inline constexpr std::int64_t charactersPerToken = 4;
inline constexpr std::int64_t charactersPerMessage = 900;

QString label(ContextCompositionEstimator::Category category);
PaletteRole tint(ContextCompositionEstimator::Category category);
// The slices, largest first, then "Not attributed" for the rest of the reported total.
std::vector<CompositionRow> composition(const ClaudeSessionState &state);
// Why there is nothing to break down; shown only when `composition` is empty.
QString emptyComposition(const ClaudeSessionState &state);
QString noReading();

QString compactionCount(std::size_t count); // "1 time", "3 times"
QString compactionHeadline(const ClaudeCompactSummary &summary);
// Events that happened strictly before the compaction.
std::int64_t eventsHeld(const ClaudeSessionState &state, const ClaudeCompactSummary &summary);
QString eventsHeldText(std::int64_t events);                      // empty below one
QString discoveredToolsText(const ClaudeCompactSummary &summary); // empty without any

using InventoryRow = std::pair<QString, QString>;
std::vector<InventoryRow> inventory(const ClaudeSessionState &state,
                                    const QLocale &locale = QLocale());

} // namespace morvane::ContextPaneRule
