#pragma once

// The texts of the task board, instructions and files tabs: section titles, headlines,
// survival of instruction files across a compaction, and the look of each file row.

#include <cstdint>
#include <vector>

#include <QLocale>
#include <QString>

#include "app/sessions/SessionComponents.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/reduce/FileActivityTally.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeSessionState;

namespace ClaudeCountFormat {
// The short text of a token or byte count: "999", "12.3k", "1.0m"; negative counts read 0.
QString abbreviated(std::int64_t count);
// `value` with one decimal and `unit` after it ("1.2k"), rounded as the C library's "%.1f"
// (an exact tie to the even digit), never with the locale's decimal separator.
QString oneDecimal(double value, char unit);
} // namespace ClaudeCountFormat

namespace OverviewRule {

// "compacted 2× · 1,500 tokens replaced", the replaced part only from one token on.
QString compactionLine(const ClaudeSessionState &state, const QLocale &locale = QLocale());
// The count of all the session's events, not of the groups shown.
QString eventCount(const ClaudeSessionState &state);
// The newest groups the overview lists.
inline constexpr std::size_t recentGroups = 6;

} // namespace OverviewRule

namespace TaskBoardRule {

struct StatusLook {
    QString sectionTitle;
    QString symbol;
    PaletteRole tint;
};

StatusLook look(ClaudeTaskStatus status);
inline QString emptyText()
{
    return QStringLiteral("No tasks recorded for this session.");
}
// The first two related files joined by two spaces; empty without any.
QString filesLine(const ClaudeTask &task);
// "⚠ " and the blocker; empty without one.
QString blockerLine(const ClaudeTask &task);

} // namespace TaskBoardRule

namespace InstructionsRule {

using Group = std::pair<ClaudeInstructionKind, std::vector<ClaudeInstructionSource>>;

QString groupTitle(ClaudeInstructionKind kind);
// Global, project, skill and memory files come back from disk after a compaction.
bool survives(ClaudeInstructionKind kind);
// Fixed kind order; inside a kind by load time, equal times in recorded order.
std::vector<Group> groups(const std::vector<ClaudeInstructionSource> &sources);
QString headline(const std::vector<ClaudeInstructionSource> &sources);
// The line under the headline; `lost` tells whether it is the warning.
QString survivalLine(const std::vector<ClaudeInstructionSource> &sources, bool *lost);
QString loadReasonText(const ClaudeInstructionSource &source);
// Empty when the file is not at least one byte.
QString sizeText(const ClaudeInstructionSource &source);

struct TagLook {
    QString symbol;
    QString text;
    PaletteRole tint;
    QString accessibleName;
};
TagLook tag(bool survives);

inline QString emptyText()
{
    return QStringLiteral("No instruction files recorded for this session.");
}

} // namespace InstructionsRule

namespace FilesRule {

// The tally ranked against the session's own latest moment, so an idle session keeps its
// order however long it sits.
FileActivityTally::Tally tally(const ClaudeSessionState &state);
QString headline(const FileActivityTally::Tally &tally);
QString groupCount(std::size_t files);

struct RowLook {
    QString symbol;
    PaletteRole tint;
    QString name;
    QString badge; // "×3"; empty below two touches
    QString accessibleName;
};
RowLook row(const FileActivityTally::Activity &activity);

inline QString emptyText()
{
    return QStringLiteral("No files read, edited or created in this session.");
}

} // namespace FilesRule

} // namespace morvane
