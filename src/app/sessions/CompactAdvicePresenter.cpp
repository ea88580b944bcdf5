/*
 * Derives the texts, colours and visibility of the advice block from one snapshot. read gathers
 * the inputs, the constructor adds the placement and the current time, and the const queries
 * compute from those, so a later state needs a new presenter. CopiedMark stands apart: it holds
 * the last copied strategy, and a timer clears it, with changed telling the view about both steps.
 */
#include "app/sessions/CompactAdvicePresenter.hpp"

#include <QStringList>

#include "core/text/RelativeTime.hpp"

namespace morvane {

CompactAdvicePresenter::CompactAdvicePresenter(Inputs inputs, Placement placement, Date now)
    : m_inputs(std::move(inputs)), m_placement(placement), m_now(now)
{
}

CompactAdvicePresenter::Inputs CompactAdvicePresenter::read(const CompactAdvisorModel &advisor,
                                                            const ClaudeSessionState &state)
{
    // The values follow the declaration order of Inputs, so reordering its fields means reordering
    // these. The urgency comes from the session state, the rest from the advisor.
    return {state.compactUrgency(), advisor.options(state), advisor.status(state.session.id),
            advisor.advice(state.session.id), advisor.privacyMode()};
}

bool CompactAdvicePresenter::isVisible() const
{
    if (m_inputs.options.empty()) {
        return false;
    }
    // The pane does not look at the urgency: having options is enough. The banner needs advised or
    // imminent, so a suggested compaction shows in the pane alone.
    return m_placement == Placement::pane || m_inputs.urgency == CompactUrgency::advised ||
           m_inputs.urgency == CompactUrgency::imminent;
}

QString CompactAdvicePresenter::title() const
{
    return m_placement == Placement::pane ? QStringLiteral("What to send")
                                          : QStringLiteral("Compacting");
}

QString CompactAdvicePresenter::tag() const
{
    // The default takes both none and suggested. tint groups the urgencies the same way, so tag
    // and colour change together.
    switch (m_inputs.urgency) {
    case CompactUrgency::advised:
        return QStringLiteral("WORTH DOING NOW");
    case CompactUrgency::imminent:
        return QStringLiteral("AUTO-COMPACT NEAR");
    default:
        return QStringLiteral("WORTH DOING");
    }
}

PaletteRole CompactAdvicePresenter::tint() const
{
    switch (m_inputs.urgency) {
    case CompactUrgency::advised:
        return &MorvanePalette::accent;
    case CompactUrgency::imminent:
        return &MorvanePalette::branch;
    default:
        return &MorvanePalette::textTertiary;
    }
}

QString CompactAdvicePresenter::explanation() const
{
    switch (m_inputs.urgency) {
    case CompactUrgency::none:
        return {};
    case CompactUrgency::suggested:
        return QStringLiteral("Worth doing before you start the next large task.");
    case CompactUrgency::advised:
        return QStringLiteral(
            "Auto-compact runs on its own near the limit and chooses what to keep for you. "
            "Compacting now is a smaller request, and you pick what survives.");
    case CompactUrgency::imminent:
        return QStringLiteral("Auto-compact is about to run and will choose what to keep for you.");
    }
    return {};
}

QString CompactAdvicePresenter::badge() const
{
    using Case = CompactAdvisorModel::Status::Case;
    // Tested first, so that advice still held from an earlier run does not hide that new wording
    // is being written.
    if (m_inputs.status.is(Case::generating)) {
        return QStringLiteral("\u2726 writing\u2026");
    }
    // Advice whose options equal the fallback is treated like no advice, so the plain instruction
    // is not labelled as generated.
    if (!m_inputs.advice || m_inputs.advice->options == CompactAdvisorModel::fallbackOptions()) {
        return QStringLiteral("deterministic");
    }
    // The age is measured against the time given at construction and does not advance while this
    // presenter lives.
    return QStringLiteral("\u2726 generated \u00B7 ") +
           QString::fromStdString(RelativeTime::string(m_inputs.advice->generatedAt, m_now));
}

QString CompactAdvicePresenter::note() const
{
    using Case = CompactAdvisorModel::Status::Case;
    const auto &status = m_inputs.status;
    switch (status.tag()) {
    case Case::held:
        // A hold for another reason stays silent; notPermitted is the one that gets an
        // explanation.
        if (status.hold().tag() != CompactAdviceTrigger::Hold::Case::notPermitted) {
            return {};
        }
        // The privacy mode is asked first: if it is metadataOnly, the note names that, even when
        // generation is switched off as well.
        return m_inputs.privacy == ClaudePrivacyMode::metadataOnly
                   ? QStringLiteral(
                         "Tailored wording needs file paths, so it is off in Metadata only.")
                   : QStringLiteral("Generation is switched off in Settings \u2014 this is the "
                                    "plain instruction.");
    case Case::failed:
        return QString::fromStdString(status.message());
    case Case::unverified:
        return QStringLiteral("The suggested wording named something Morvane has not seen, so "
                              "this is the plain instruction instead.");
    case Case::idle:
    case Case::generating:
        return {};
    }
    return {};
}

QString CompactAdvicePresenter::label(CompactStrategy strategy)
{
    switch (strategy) {
    case CompactStrategy::continueThread:
        return QStringLiteral("Continue this thread");
    case CompactStrategy::keepDecisions:
        return QStringLiteral("Keep the decisions");
    case CompactStrategy::narrowToArea:
        return QStringLiteral("Narrow to one area");
    case CompactStrategy::clearInstead:
        return QStringLiteral("Start clean instead");
    }
    return {};
}

QString CompactAdvicePresenter::whenToChoose(CompactStrategy strategy)
{
    switch (strategy) {
    case CompactStrategy::continueThread:
        return QStringLiteral("You are mid-change and want to finish it");
    case CompactStrategy::keepDecisions:
        return QStringLiteral("A long design session you will build from later");
    case CompactStrategy::narrowToArea:
        return QStringLiteral("You are moving to one subsystem and the rest is noise");
    case CompactStrategy::clearInstead:
        return QStringLiteral("The work has moved on and none of this is worth carrying");
    }
    return {};
}

QString CompactAdvicePresenter::preservesAccessibleName(const CompactOption &option)
{
    // Without this check an option that preserves nothing would be announced as a bare "Preserves:
    // ".
    if (option.preserves.empty()) {
        return {};
    }
    QStringList items;
    for (const auto &item : option.preserves) {
        items << QString::fromStdString(item);
    }
    return QStringLiteral("Preserves: ") + items.join(QStringLiteral(", "));
}

CopiedMark::CopiedMark(QObject *parent) : QObject(parent)
{
    // One timeout per start, so a mark is cleared once and the timer then rests until the next
    // copy.
    m_timer.setSingleShot(true);
    m_timer.setInterval(holdMs);
    // Qt's default coarse timer may be off by about 5%, which is 80 ms on a 1600 ms wait.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CopiedMark::clear);
}

void CopiedMark::mark(CompactStrategy strategy)
{
    // Set before the signal, so that a slot reading strategy() sees the new mark. The signal goes
    // out even when the same option is copied again.
    m_strategy = strategy;
    m_timer.start(); // restarts a wait already under way
    emit changed();
}

void CopiedMark::clear()
{
    // Matters when clear is called directly: a wait still running would otherwise fire later for a
    // mark already gone.
    m_timer.stop();
    // With no mark there is nothing to announce, so a repeated clear emits no signal.
    if (m_strategy) {
        m_strategy.reset();
        emit changed();
    }
}

} // namespace morvane
