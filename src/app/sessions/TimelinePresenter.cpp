/*
 * Turns a session's event groups into finished timeline rows. rows() picks the groups and passes
 * each to row(), which combines the look of its kind, a display label, a duration and an age.
 * Nothing is stored between calls and the current time is passed in, so the same input gives the
 * same rows. row() and age() can also be called alone, which lets a caller refresh part of a list.
 */
#include "app/sessions/TimelinePresenter.hpp"

#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/reduce/EventGroupingRule.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/text/RelativeTime.hpp"

namespace morvane::EventGroupRowRule {

KindLook look(ClaudeEventKind kind)
{
    using K = ClaudeEventKind;
    // Gives the muted tint shared by ordinary kinds. A null fallback means the kind's raw value
    // serves as the label; its length is passed explicitly, so the characters need no terminating
    // null.
    const auto plain = [kind](const char *symbol, const char *fallback) {
        return KindLook{
            QString::fromLatin1(symbol), &MorvanePalette::textTertiary,
            fallback ? QString::fromUtf8(fallback)
                     : QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size()))};
    };
    // Same as plain except for the colour, so the fallback rule stays in one place.
    const auto tinted = [&](const char *symbol, PaletteRole tint, const char *fallback) {
        auto l = plain(symbol, fallback);
        l.tint = tint;
        return l;
    };
    // With no default case a compiler can warn about a kind that has no look yet. The return after
    // the switch covers a value that matches no case.
    switch (kind) {
    case K::sessionStarted:
        return plain("circle", "Session started");
    case K::sessionEnded:
        return plain("circle", "Session ended");
    case K::cwdChanged:
        return plain("circle", nullptr);
    case K::promptSubmitted:
        return plain("text.bubble", nullptr);
    case K::turnEnded:
        return plain("circle", "Turn finished");
    case K::turnFailed:
        return tinted("xmark.octagon", &MorvanePalette::negative, "Turn failed");
    case K::toolStarted:
        return plain("circle", nullptr);
    case K::toolSucceeded:
        return plain("circle", nullptr);
    case K::toolFailed:
        return tinted("xmark.octagon", &MorvanePalette::negative, "Tool failed");
    case K::fileRead:
        return plain("doc.text", "File read");
    case K::fileEdited:
        return plain("pencil", "File edited");
    case K::fileWritten:
        return plain("pencil", "File written");
    case K::commandRun:
        return plain("terminal", "Command run");
    case K::testsRan:
        return plain("checkmark.seal", "Tests ran");
    case K::taskCreated:
        return plain("flag", "Task created");
    case K::taskUpdated:
        return plain("flag", "Task updated");
    case K::taskCompleted:
        return tinted("flag.checkered", &MorvanePalette::positive, "Task completed");
    case K::instructionsLoaded:
        return plain("list.bullet.rectangle", "Instructions loaded");
    // Start and finish share symbol and tint, so with blank labels only the fallback text tells
    // them apart.
    case K::compactStarted:
        return tinted("arrow.trianglehead.2.clockwise", &MorvanePalette::hash,
                      "Compaction started");
    case K::compactFinished:
        return tinted("arrow.trianglehead.2.clockwise", &MorvanePalette::hash, "Compacted");
    case K::subagentStarted:
        return plain("diamond", "Subagent started");
    case K::subagentFinished:
        return plain("diamond", "Subagent finished");
    case K::notification:
        return tinted("exclamationmark.triangle", &MorvanePalette::branch, "Notification");
    case K::permissionRequested:
        return tinted("exclamationmark.triangle", &MorvanePalette::branch,
                      "Waiting on a permission");
    case K::contextSampled:
        return plain("circle", nullptr);
    case K::cacheMissed:
        return plain("bolt", "Cache miss");
    case K::clipKept:
        return plain("square.on.square", nullptr);
    case K::apiError:
        return tinted("xmark.octagon", &MorvanePalette::negative, "API error");
    }
    return plain("circle", nullptr);
}

QString displayLabel(const ClaudeEventGroup &group)
{
    // "  Run tests " becomes "Run tests", while a label of only spaces on a fileRead group becomes
    // "File read".
    const QString trimmed = QString::fromStdString(group.label).trimmed();
    return trimmed.isEmpty() ? look(group.kind).fallbackLabel : trimmed;
}

QString durationLabel(std::int64_t milliseconds)
{
    // 999 gives "999ms" and 1000 gives "1.0s". There is no step to minutes, so 90000 gives
    // "90.0s".
    if (milliseconds < 1000) {
        return QString::number(milliseconds) + QStringLiteral("ms");
    }
    // QString::number ignores the locale, so the separator is always a full stop.
    return QString::number(double(milliseconds) / 1000.0, 'f', 1) + QStringLiteral("s");
}

} // namespace morvane::EventGroupRowRule

namespace morvane::TimelineRule {

EventGroupRowLook row(const ClaudeEventGroup &group, Date now)
{
    const auto kind = EventGroupRowRule::look(group.kind);
    // The values follow the field order of EventGroupRowLook, so reordering that struct means
    // reordering these. Duration and age start empty and are filled in below.
    EventGroupRowLook r{
        group.id,     kind.symbol, kind.tint,         EventGroupRowRule::displayLabel(group),
        std::nullopt, {},          group.occurredAt()};
    // Tests whether a duration is known, not its size: a known duration of 0 shows as "0ms", an
    // unknown one stays absent.
    if (group.totalDurationMs) {
        r.duration = EventGroupRowRule::durationLabel(*group.totalDurationMs);
    }
    r.age = age(r.occurredAt, now);
    return r;
}

// Kept apart from row() so that TimelineModel can renew the age of an older row without forming
// its group again.
QString age(Date occurredAt, Date now)
{
    return QString::fromStdString(RelativeTime::string(occurredAt, now));
}

std::vector<EventGroupRowLook> rows(const ClaudeSessionState &state, Date now,
                                    std::optional<std::size_t> limit)
{
    // With a limit only the last groups are asked for; without one the whole event list is copied
    // and grouped.
    const auto groups = limit ? EventGroupingRule::lastGroups(state.events, *limit)
                              : EventGroupingRule::group(state.events.toVector());
    std::vector<EventGroupRowLook> out;
    // Caps the result whatever number of groups came back: a limit of 3 with 5 groups gives 3
    // rows, with 2 groups gives 2, and a limit of 0 gives none.
    const std::size_t count = limit ? std::min(*limit, groups.size()) : groups.size();
    out.reserve(count);
    // Groups run from oldest to newest, so walking from the back puts the newest first and lets
    // the count cut off the oldest.
    for (auto it = groups.rbegin(); it != groups.rend() && out.size() < count; ++it) {
        out.push_back(row(*it, now));
    }
    return out;
}

} // namespace morvane::TimelineRule
