/*
 * Turns a session's context narrative and the model's status into the texts, symbols and colours
 * of its block. read takes the inputs from the model, the constructor adds the session state and
 * the current time, and the const queries derive the rest without changing anything. A narrative,
 * once there, stays on show while a rewrite runs or fails: lines and note describe it, and
 * emptyText covers the case without one.
 */
#include "app/sessions/ContextNarrativePresenter.hpp"

#include <cmath>
#include <cstdlib>

#include <QStringList>

#include "core/claude/narrative/ContextNarrativeAnchor.hpp"
#include "core/text/RelativeTime.hpp"

namespace morvane {
namespace {

using Case = ContextNarrativePresenter::Status::Case;
using HoldCase = ContextNarrativeTrigger::Hold::Case;

} // namespace

ContextNarrativePresenter::ContextNarrativePresenter(const ClaudeSessionState &state, Inputs inputs,
                                                     Date now)
    : m_state(state), m_inputs(std::move(inputs)), m_now(now)
{
    // back() needs a sample to exist. Without one, m_usedTokens keeps its initial value.
    if (!state.contextSamples.empty()) {
        // Input and output of the latest sample are added, and isStale compares the sum with the
        // narrative's basedOnTokens.
        const auto &latest = state.contextSamples.back();
        m_usedTokens = latest.totalInputTokens + latest.totalOutputTokens;
    }
}

ContextNarrativePresenter::Inputs
ContextNarrativePresenter::read(const ContextNarrativeModel &model, const ClaudeSessionID &id)
{
    return {model.narrative(id), model.status(id), model.privacyMode(), model.isEnabled()};
}

bool ContextNarrativePresenter::isAvailable() const
{
    return m_inputs.privacy != ClaudePrivacyMode::metadataOnly && m_inputs.enabled;
}

QString ContextNarrativePresenter::unavailableHelp() const
{
    if (isAvailable()) {
        return {};
    }
    // When both reasons apply, the privacy mode is the one named, since switching generation on
    // would not be enough.
    return m_inputs.privacy == ClaudePrivacyMode::metadataOnly
               ? QStringLiteral("The narrative needs instruction text and file paths, so it is "
                                "off in Metadata only. Everything below is unaffected.")
               : QStringLiteral(
                     "Generation is switched off in Settings. Everything below is unaffected.");
}

bool ContextNarrativePresenter::isStale() const
{
    const auto &narrative = m_inputs.narrative;
    // Without a narrative nothing can be out of date, and a window size below 1 would make the
    // division below meaningless.
    if (!narrative || narrative->contextWindowSize < 1) {
        return false;
    }
    // The distance counts both ways, so a drop after compacting makes a narrative stale as growth
    // does. Written at 50000 tokens in a window of 200000, it has moved 0.15 at 80000, beyond the
    // 12% that staleHelp names, and 0.10 at 70000, within it.
    const double moved = std::abs(double(m_usedTokens) - double(narrative->basedOnTokens));
    return moved / double(narrative->contextWindowSize) > staleShare;
}

QString ContextNarrativePresenter::staleHelp()
{
    // The 12% is written out by hand, so a change to staleShare has to be repeated here.
    return QStringLiteral("Context has moved more than 12% since this was written. It is "
                          "describing a window that no longer exists.");
}

QString ContextNarrativePresenter::badge() const
{
    // An existing narrative keeps its age on the badge even during a rewrite; refreshSymbol and
    // refreshHelp show that one is running. "Writing" appears here just for a first narrative.
    if (m_inputs.narrative) {
        return QStringLiteral("\u2726 generated \u00B7 ") +
               QString::fromStdString(RelativeTime::string(m_inputs.narrative->generatedAt, m_now));
    }
    if (isRewriting()) {
        return QStringLiteral("\u2726 writing\u2026");
    }
    return QStringLiteral("\u2726 generated \u00B7 not yet");
}

PaletteRole ContextNarrativePresenter::badgeTint() const
{
    return isStale() ? &MorvanePalette::branch : &MorvanePalette::textTertiary;
}

bool ContextNarrativePresenter::isRewriting() const
{
    return m_inputs.status.is(Case::generating);
}

QString ContextNarrativePresenter::refreshSymbol() const
{
    return isRewriting() ? QStringLiteral("hourglass") : QStringLiteral("arrow.clockwise");
}

QString ContextNarrativePresenter::refreshHelp() const
{
    const auto &status = m_inputs.status;
    if (status.is(Case::generating)) {
        return QStringLiteral("Writing\u2026");
    }
    // The hold is read under this check alone, because it belongs to the held status.
    if (status.is(Case::held)) {
        switch (status.hold().tag()) {
        // The wait is shown in whole seconds: 89.5 gives "90s to go", and 0.4 gives "0s to go".
        case HoldCase::tooSoon:
            // std::llround rounds halves away from zero.
            return QStringLiteral("Rewritten at most once every two minutes \u2014 ") +
                   QString::number(std::llround(status.hold().wait())) + QStringLiteral("s to go");
        case HoldCase::endedAndNarrated:
            return QStringLiteral("This session has ended; its narrative is final");
        case HoldCase::unchanged:
            return QStringLiteral("Nothing has changed since this was written");
        // Other holds have no sentence of their own here and end at the general invitation below.
        default:
            break;
        }
    }
    return QStringLiteral("Rewrite from what Morvane has observed since");
}

ContextNarrativePresenter::Line ContextNarrativePresenter::line(const ClaudeNarrativeLine &line)
{
    // The switch sets label, colour and help by kind; text and accessible name are filled in after
    // it for whichever kind came.
    Line shown;
    switch (line.kind) {
    case ClaudeNarrativeKind::groundedIn:
        shown.label = QStringLiteral("GROUNDED IN");
        shown.tint = &MorvanePalette::textTertiary;
        shown.help = QStringLiteral("The instruction files and rules this session loaded.");
        break;
    case ClaudeNarrativeKind::hasRead:
        shown.label = QStringLiteral("HAS READ");
        shown.tint = &MorvanePalette::textTertiary;
        shown.help = QStringLiteral(
            "Files this session actually opened, as observed through tool calls and hooks.");
        break;
    case ClaudeNarrativeKind::hasNotSeen:
        shown.label = QStringLiteral("HAS NOT SEEN");
        shown.tint = &MorvanePalette::branch;
        shown.help = QStringLiteral(
            "Morvane sees what entered context through tool calls and hooks, so this means "
            "precisely: not seen through any channel Morvane observes.");
        break;
    case ClaudeNarrativeKind::lost:
        shown.label = QStringLiteral("LOST");
        shown.tint = &MorvanePalette::hash;
        shown.help = QStringLiteral(
            "Replaced by a compact summary. Morvane still holds the events from before it.");
        break;
    }
    shown.text = QString::fromStdString(line.text);
    // Joins the label to the text so that the kind is also told without colour or layout, as in
    // "LOST. " followed by the line.
    shown.accessibleName = shown.label + QStringLiteral(". ") + shown.text;
    return shown;
}

std::vector<ContextNarrativePresenter::Line> ContextNarrativePresenter::lines() const
{
    std::vector<Line> shown;
    // No narrative gives an empty list; otherwise the narrative's own order is kept.
    if (m_inputs.narrative) {
        for (const auto &each : m_inputs.narrative->lines) {
            shown.push_back(line(each));
        }
    }
    return shown;
}

QString ContextNarrativePresenter::note() const
{
    // The note comments on a narrative being shown, and the unverified sentence even speaks of
    // "the previous reading". Without one, emptyText reports the same two statuses.
    if (!m_inputs.narrative) {
        return {};
    }
    if (m_inputs.status.is(Case::failed)) {
        return QString::fromStdString(m_inputs.status.message());
    }
    if (m_inputs.status.is(Case::unverified)) {
        return QStringLiteral("A rewrite named something Morvane has not seen and was discarded "
                              "\u2014 this is the previous reading.");
    }
    return {};
}

PaletteRole ContextNarrativePresenter::noteTint() const
{
    // Only a discarded rewrite gets the warning colour; a failure message keeps the quiet one.
    return m_inputs.status.is(Case::unverified) ? &MorvanePalette::branch
                                                : &MorvanePalette::textTertiary;
}

QString ContextNarrativePresenter::emptyText() const
{
    const auto &status = m_inputs.status;
    switch (status.tag()) {
    case Case::failed:
        return QString::fromStdString(status.message());
    case Case::generating:
        return QStringLiteral("Reading what this session has actually opened\u2026");
    case Case::unverified:
        return QStringLiteral("The reading could not be checked against what Morvane observed.");
    case Case::held:
        // Of the holds, just this one explains the missing narrative by itself. The others leave
        // the switch and share the general sentence with idle.
        if (status.hold().is(HoldCase::nothingToNarrate)) {
            return QStringLiteral("Nothing has entered this session's context yet.");
        }
        break;
    case Case::idle:
        break;
    }
    return QStringLiteral(
        "No narrative yet. It is written once this session has loaded its instructions.");
}

QString ContextNarrativePresenter::anchor() const
{
    QStringList parts;
    // Built from the session state, not from the narrative, so it does not depend on one having
    // been written.
    for (const auto &component : ContextNarrativeAnchor::components(m_state)) {
        parts << QString::fromStdString(component);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace morvane
