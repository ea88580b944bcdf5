/*
 * Holds the display rules for the small parts of the session views: the status dot, the context
 * ring, the confidence badge, pane headers and the context bar. The rules in namespaces are
 * stateless functions from a value to a text, colour or number, and those for the ring also cope
 * with values that are not finite or out of range. The bar model instead reads a snapshot once, in
 * its constructor, and derives all its texts and widths from those figures, so a new snapshot
 * needs a new model.
 */
#include "app/sessions/SessionComponents.hpp"

#include <algorithm>
#include <cmath>

#include "app/sessions/SessionPaneTexts.hpp"
#include "core/shared/Numbers.hpp"

namespace morvane {

namespace StatusDotRule {

Look look(const ClaudeSessionStatus &status)
{
    using Case = ClaudeSessionStatus::Case;
    switch (status.tag()) {
    case Case::active:
        return {Glyph::filledCircle, &MorvanePalette::positive, QStringLiteral("Active")};
    case Case::waiting:
        return {Glyph::openRing, &MorvanePalette::branch, QStringLiteral("Waiting on you")};
    case Case::idle:
        return {Glyph::outline, &MorvanePalette::textTertiary, QStringLiteral("Idle")};
    case Case::ended:
        return {Glyph::bar, &MorvanePalette::textTertiary,
                QStringLiteral("Ended: ") + QString::fromStdString(status.reason())};
    case Case::unknown:
        break;
    }
    // Shares the glyph and colour of the idle state, so only the word tells the two apart.
    return {Glyph::outline, &MorvanePalette::textTertiary, QStringLiteral("Unknown")};
}

} // namespace StatusDotRule

namespace ContextRingRule {

double arcFraction(double fraction)
{
    // Has to come first: every comparison with NaN is false, so the min and max below would pass
    // it through.
    if (std::isnan(fraction)) {
        return 0.001;
    }
    // Keeps the arc between 0.001 and a full circle: 1.4 gives 1.0, and both 0 and -0.2 give
    // 0.001.
    return std::max(std::min(fraction, 1.0), 0.001);
}

// Not capped at 100, unlike the arc, so a fraction of 1.2 reads 120 beside a full ring. NaN and
// infinity read 0.
long long percent(double fraction)
{
    const double value = fraction * 100.0;
    if (!std::isfinite(value)) {
        return 0;
    }
    // The clamp keeps the value within what long long can hold, as rounding a larger one would
    // have no defined result.
    return std::llround(std::clamp(value, -1e15, 1e15));
}

QString label(double fraction)
{
    return QString::number(percent(fraction));
}

QString accessibleName(double fraction)
{
    return QStringLiteral("Context %1 percent used").arg(percent(fraction));
}

// Tests the highest threshold first, with each bound belonging to the stronger colour. It uses the
// unrounded fraction, so 0.849 is labelled 85 but does not yet have the colour that starts at
// 0.85.
PaletteRole tint(double fraction)
{
    if (fraction >= 0.85) {
        return &MorvanePalette::negative;
    }
    if (fraction >= 0.7) {
        return &MorvanePalette::branch;
    }
    return &MorvanePalette::positive;
}

} // namespace ContextRingRule

namespace ConfidenceBadgeRule {

QString text(ClaudeConfidence confidence, const std::optional<QString> &note)
{
    QString word;
    switch (confidence) {
    case ClaudeConfidence::inferred:
        word = QStringLiteral("inferred");
        break;
    case ClaudeConfidence::observed:
        word = QStringLiteral("observed");
        break;
    case ClaudeConfidence::exact:
        word = QStringLiteral("exact");
        break;
    }
    // Depends on the note being present, not on its content, so an empty note still adds the
    // separator.
    if (note) {
        return word + QStringLiteral(" \u00B7 ") + *note;
    }
    return word;
}

} // namespace ConfidenceBadgeRule

namespace PaneHeaderRule {

QString title(const QString &title)
{
    return title.toUpper();
}

} // namespace PaneHeaderRule

// Used tokens are input plus output only; the two cache figures become segments but are not added
// to the sum. The addition stops at the type's limit instead of overflowing.
ContextBarModel::ContextBarModel(const ClaudeContextSnapshot &snapshot, const QLocale &locale)
    : m_window(snapshot.contextWindowSize),
      m_used(numbers::saturatingAdd(snapshot.totalInputTokens, snapshot.totalOutputTokens)),
      m_segments{
          {QStringLiteral("input"), snapshot.totalInputTokens, &MorvanePalette::accent},
          {QStringLiteral("output"), snapshot.totalOutputTokens, &MorvanePalette::branch},
          {QStringLiteral("cache read"), snapshot.cacheReadTokens, &MorvanePalette::command},
          {QStringLiteral("cache write"), snapshot.cacheCreationTokens, &MorvanePalette::hash},
      },
      m_locale(locale)
{
}

QString ContextBarModel::usedText() const
{
    return m_locale.toString(static_cast<qlonglong>(m_used));
}

QString ContextBarModel::windowText() const
{
    return QStringLiteral("/ ") + m_locale.toString(static_cast<qlonglong>(m_window));
}

// Scales against the whole window, not the used part: 50000 tokens of 200000 in a width of 400
// give 100. A window below 1 gives no width, which avoids dividing by zero.
double ContextBarModel::segmentWidth(const Segment &segment, double width) const
{
    if (m_window < 1) {
        return 0;
    }
    return width * static_cast<double>(segment.tokens) / static_cast<double>(m_window);
}

QString ContextBarModel::legendCount(std::int64_t tokens)
{
    if (tokens < 1000) {
        return QString::number(tokens);
    }
    // Thousands are the largest unit, so 1500 is passed on as 1.5 and two million as 2000.
    return ClaudeCountFormat::oneDecimal(static_cast<double>(tokens) / 1000.0, 'k');
}

QString ContextBarModel::legendText(const Segment &segment) const
{
    return segment.label + QLatin1Char(' ') + legendCount(segment.tokens);
}

// Never above 100, so 250000 used of 200000 still reads "100% used". Without a window size it
// reads 0%.
QString ContextBarModel::usedPercentText() const
{
    long long percent = 0;
    if (m_window >= 1) {
        const double share =
            std::min(static_cast<double>(m_used) / static_cast<double>(m_window), 1.0);
        percent = std::llround(share * 100.0);
    }
    return QStringLiteral("%1% used").arg(percent);
}

QString ContextBarModel::remainingText() const
{
    // Stops at zero once more is used than the window holds.
    const std::int64_t remaining = std::max<std::int64_t>(0, m_window - m_used);
    return m_locale.toString(static_cast<qlonglong>(remaining)) + QStringLiteral(" remaining");
}

} // namespace morvane
