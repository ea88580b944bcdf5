#pragma once

// The rows of a session's timeline: every event group, newest first, each with the symbol
// and colour of its kind, its trimmed label, its duration and how long ago it happened.
// The overview shows the newest few of the same rows.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "app/sessions/SessionComponents.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeSessionState;

namespace EventGroupRowRule {

struct KindLook {
    QString symbol;
    PaletteRole tint;
    // Shown when the group's label is blank.
    QString fallbackLabel;
};

KindLook look(ClaudeEventKind kind);
// The label trimmed at both ends; the kind's fallback when nothing is left.
QString displayLabel(const ClaudeEventGroup &group);
// "850ms" below a second, else seconds with one decimal ("1.5s"), whatever the locale.
QString durationLabel(std::int64_t milliseconds);

} // namespace EventGroupRowRule

// One row as the widget draws it; `id` is its group's.
struct EventGroupRowLook {
    Uuid id;
    QString symbol;
    PaletteRole tint;
    QString label;
    std::optional<QString> duration;
    QString age;
    Date occurredAt;

    bool operator==(const EventGroupRowLook &) const = default;
};

namespace TimelineRule {

inline QString emptyText()
{
    return QStringLiteral("Nothing recorded for this session yet.");
}

// The session's groups, newest first; at most `limit` of them when given.
std::vector<EventGroupRowLook> rows(const ClaudeSessionState &state, Date now,
                                    std::optional<std::size_t> limit = std::nullopt);
EventGroupRowLook row(const ClaudeEventGroup &group, Date now);
// How long ago a row's group happened.
QString age(Date occurredAt, Date now);

} // namespace TimelineRule

} // namespace morvane
