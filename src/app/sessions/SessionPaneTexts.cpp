/*
 * Builds the strings, symbols and palette roles that the overview, task board, instructions and
 * files tabs show, from session state passed in by the caller. The functions keep no state of
 * their own and return values ready to draw. Token and byte counts shortened here go through one
 * formatter, so the instruction headline, the survival line and the per-file sizes round alike.
 * Which instruction kinds outlast a compaction is decided in one predicate that the survival line
 * relies on.
 */
#include "app/sessions/SessionPaneTexts.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include <QStringList>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

QString ClaudeCountFormat::oneDecimal(double value, char unit)
{
    // Qt's own formatting rounds a tie away from zero; the C library's rule is the one kept.
    std::array<char, 64> buffer{};
    // The range handed to to_chars ends one byte before the buffer does, so there is always room
    // for the unit. A value of 1.25 is an exact tie and becomes "1.2", where rounding away from
    // zero would give "1.3".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, value,
                                      std::chars_format::fixed, 1);
    *result.ptr = unit;
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data() + 1);
}

QString ClaudeCountFormat::abbreviated(std::int64_t count)
{
    // Negative counts are raised to 0 first, so the thresholds below see only 0 and up: 999 stays
    // "999", 1,250 becomes "1.2k" and 1,500,000 becomes "1.5m".
    const std::int64_t v = std::max<std::int64_t>(count, 0);
    if (v < 1000) {
        return QString::number(v);
    }
    if (v < 1'000'000) {
        return oneDecimal(static_cast<double>(v) / 1000.0, 'k');
    }
    return oneDecimal(static_cast<double>(v) / 1'000'000.0, 'm');
}

namespace OverviewRule {

QString compactionLine(const ClaudeSessionState &state, const QLocale &locale)
{
    std::int64_t replaced = 0;
    for (const auto &compaction : state.compactions) {
        // A compaction without a token count still adds to the number of compactions but nothing
        // to the sum; if none has a count, the replaced part is dropped.
        replaced += compaction.preTokens.value_or(0);
    }
    QString line = QStringLiteral("compacted ") + QString::number(state.compactions.size()) +
                   QStringLiteral("\u00D7");
    if (replaced >= 1) {
        line += QStringLiteral(" \u00B7 ") + locale.toString(static_cast<qlonglong>(replaced)) +
                QStringLiteral(" tokens replaced");
    }
    return line;
}

QString eventCount(const ClaudeSessionState &state)
{
    // The number is written without digit grouping: 1200 events read "1200 events".
    return QStringLiteral("%1 events").arg(state.events.size());
}

} // namespace OverviewRule

namespace TaskBoardRule {

// Some looks differ in part only: in progress and blocked share a tint and are told apart by
// symbol and title, while pending and inferred share symbol and tint, leaving the title as the
// sole difference.
StatusLook look(ClaudeTaskStatus status)
{
    using S = ClaudeTaskStatus;
    switch (status) {
    case S::inProgress:
        return {QStringLiteral("In progress"), QStringLiteral("circle.lefthalf.filled"),
                &MorvanePalette::branch};
    case S::blocked:
        return {QStringLiteral("Blocked"), QStringLiteral("exclamationmark.octagon"),
                &MorvanePalette::branch};
    case S::pending:
        return {QStringLiteral("Pending"), QStringLiteral("circle"), &MorvanePalette::textTertiary};
    case S::inferred:
        return {QStringLiteral("Inferred"), QStringLiteral("circle"),
                &MorvanePalette::textTertiary};
    case S::completed:
        return {QStringLiteral("Completed"), QStringLiteral("checkmark.circle.fill"),
                &MorvanePalette::positive};
    case S::abandoned:
        return {QStringLiteral("Abandoned"), QStringLiteral("minus.circle"),
                &MorvanePalette::textTertiary};
    }
    // Fallback for a value outside the enumeration: a neutral circle with an empty title. The
    // switch has no default label, which lets compilers warn when a new status is not handled.
    return {QString(), QStringLiteral("circle"), &MorvanePalette::textTertiary};
}

QString filesLine(const ClaudeTask &task)
{
    QStringList files;
    // Further files are dropped without a sign that there are more: three related files show the
    // first two.
    for (std::size_t i = 0; i < task.relatedFiles.size() && i < 2; ++i) {
        files << QString::fromStdString(task.relatedFiles[i]);
    }
    return files.join(QStringLiteral("  "));
}

QString blockerLine(const ClaudeTask &task)
{
    return task.blocker ? QStringLiteral("\u26A0 ") + QString::fromStdString(*task.blocker)
                        : QString();
}

} // namespace TaskBoardRule

namespace InstructionsRule {

namespace {

// Both the display order and the filter of groups(): a kind missing from this list would never be
// shown. A new kind also needs a title in groupTitle() and a decision in survives(), which answers
// true for kinds it does not name.
constexpr std::array kindOrder{
    ClaudeInstructionKind::userGlobal, ClaudeInstructionKind::project,
    ClaudeInstructionKind::nested,     ClaudeInstructionKind::pathScopedRule,
    ClaudeInstructionKind::skill,      ClaudeInstructionKind::memory};

std::int64_t bytes(const ClaudeInstructionSource &s)
{
    // A negative byte count adds 0, so it cannot lower the totals built from other files.
    return std::max<std::int64_t>(s.byteCount, 0);
}

} // namespace

QString groupTitle(ClaudeInstructionKind kind)
{
    using K = ClaudeInstructionKind;
    switch (kind) {
    case K::userGlobal:
        return QStringLiteral("Global");
    case K::project:
        return QStringLiteral("Project");
    case K::nested:
        return QStringLiteral("Nested");
    case K::pathScopedRule:
        return QStringLiteral("Path-scoped rules");
    case K::skill:
        return QStringLiteral("Skills");
    case K::memory:
        return QStringLiteral("Memory");
    }
    return {};
}

bool survives(ClaudeInstructionKind kind)
{
    return kind != ClaudeInstructionKind::nested && kind != ClaudeInstructionKind::pathScopedRule;
}

std::vector<Group> groups(const std::vector<ClaudeInstructionSource> &sources)
{
    std::vector<Group> out;
    // One pass over the sources per kind, which makes the order of the groups independent of the
    // order of the input. Kinds without files are skipped, so a returned group is never empty.
    for (const auto kind : kindOrder) {
        std::vector<ClaudeInstructionSource> ofKind;
        std::copy_if(sources.begin(), sources.end(), std::back_inserter(ofKind),
                     [kind](const auto &s) { return s.kind == kind; });
        if (ofKind.empty()) {
            continue;
        }
        // The copy kept the recorded order, and the stable sort preserves it among equal load
        // times; a plain sort could shuffle them.
        std::stable_sort(ofKind.begin(), ofKind.end(),
                         [](const auto &a, const auto &b) { return a.loadedAt < b.loadedAt; });
        out.emplace_back(kind, std::move(ofKind));
    }
    return out;
}

QString headline(const std::vector<ClaudeInstructionSource> &sources)
{
    std::int64_t total = 0;
    for (const auto &s : sources) {
        total += bytes(s);
    }
    QString text = QString::number(sources.size()) +
                   (sources.size() == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    // The size covers survivors and lost files together, and is left out when no file has a
    // positive byte count. Two files of 1,000 and 500 bytes give "2 files · 1.5k".
    if (total >= 1) {
        text += QStringLiteral(" \u00B7 ") + ClaudeCountFormat::abbreviated(total);
    }
    return text;
}

QString survivalLine(const std::vector<ClaudeInstructionSource> &sources, bool *lost)
{
    std::int64_t count = 0;
    std::int64_t total = 0;
    for (const auto &s : sources) {
        // Only files that do not survive are counted. A nested file of 1,500 bytes and a
        // path-scoped rule of 500 give count 2 and total 2,000, so the line reads "2 of them
        // (2.0k) are lost…".
        if (!survives(s.kind)) {
            ++count;
            total += bytes(s);
        }
    }
    // The caller may pass null; otherwise the flag is written in both outcomes, so it needs no
    // initial value.
    if (lost) {
        *lost = count >= 1;
    }
    if (count == 0) {
        return QStringLiteral("All of it comes back from disk after a compaction.");
    }
    return QString::number(count) + QStringLiteral(" of them (") +
           ClaudeCountFormat::abbreviated(total) +
           QStringLiteral(") are lost to a compaction and are not re-read.");
}

QString loadReasonText(const ClaudeInstructionSource &source)
{
    // Underscores turn into spaces and the rest stays as recorded: "some_reason" reads "some
    // reason".
    return QString::fromStdString(source.loadReason).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString sizeText(const ClaudeInstructionSource &source)
{
    return source.byteCount >= 1 ? ClaudeCountFormat::abbreviated(source.byteCount) : QString();
}

// The parameter hides the function of the same name in here, so the caller passes the result of
// survives(kind).
TagLook tag(bool survives)
{
    if (survives) {
        return {QStringLiteral("arrow.trianglehead.counterclockwise"),
                QStringLiteral("re-read after compaction"), &MorvanePalette::textTertiary,
                QStringLiteral("Re-read from disk after a compaction")};
    }
    return {QStringLiteral("xmark"), QStringLiteral("lost to compaction"), &MorvanePalette::branch,
            QStringLiteral("Lost to a compaction and not re-read")};
}

} // namespace InstructionsRule

namespace FilesRule {

FileActivityTally::Tally tally(const ClaudeSessionState &state)
{
    Date reference = state.session.lastActivityAt;
    if (!state.events.empty()) {
        // The later of the last activity and the last recorded event. The wall clock plays no
        // part, so the same state gives the same tally whenever it is asked for.
        reference = std::max(reference, state.events.back().occurredAt);
    }
    return FileActivityTally::tally({state.events.begin(), state.events.size()}, reference, 900.0);
}

QString headline(const FileActivityTally::Tally &tally)
{
    const auto n = tally.files.size();
    QStringList parts{QString::number(n) +
                      (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files"))};
    // Counts of zero are left out, so a session that only read two files gives "2 files · 2 read"
    // when the read count is 2.
    if (tally.createdCount >= 1) {
        parts << QString::number(tally.createdCount) + QStringLiteral(" created");
    }
    if (tally.editedCount >= 1) {
        parts << QString::number(tally.editedCount) + QStringLiteral(" edited");
    }
    if (tally.readCount >= 1) {
        parts << QString::number(tally.readCount) + QStringLiteral(" read");
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString groupCount(std::size_t files)
{
    return files == 1 ? QStringLiteral("1 file")
                      : QString::number(files) + QStringLiteral(" files");
}

RowLook row(const FileActivityTally::Activity &a)
{
    RowLook look;
    // The strongest action picks the symbol and tint: creation before edit, edit before read. A
    // file both created and edited shows as created.
    if (a.creations >= 1) {
        look.symbol = QStringLiteral("plus.square");
        look.tint = &MorvanePalette::positive;
    } else if (a.edits >= 1) {
        look.symbol = QStringLiteral("pencil");
        look.tint = &MorvanePalette::accent;
    } else {
        look.symbol = QStringLiteral("doc.text");
        look.tint = &MorvanePalette::textTertiary;
    }
    look.name = QString::fromStdString(a.fileName());
    // Sums all three kinds of action: one creation and two edits make 3, so the badge is "×3". A
    // single touch leaves the badge empty.
    const auto touches = a.reads + a.edits + a.creations;
    if (touches >= 2) {
        look.badge = QStringLiteral("\u00D7") + QString::number(touches);
    }
    // Starts from the full path, whereas the visible name is the file name alone, and spells out
    // what the badge merges: "path, created, edited 2 times".
    QStringList parts{QString::fromStdString(a.path)};
    if (a.creations >= 1) {
        parts << QStringLiteral("created");
    }
    if (a.edits >= 1) {
        parts << QStringLiteral("edited %1 times").arg(a.edits);
    }
    if (a.reads >= 1) {
        parts << QStringLiteral("read %1 times").arg(a.reads);
    }
    look.accessibleName = parts.join(QStringLiteral(", "));
    return look;
}

} // namespace FilesRule

} // namespace morvane
