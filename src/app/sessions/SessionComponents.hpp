#pragma once

// The rules of the small session views every part of the sessions workspace draws with: the
// status mark, the context ring, the confidence caption, the section heading and the
// context bar with its legend and footer. Pure functions of their inputs; colours are named
// by palette role and resolved by the widget at paint time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "core/claude/domain/ClaudeConfidence.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/settings/MorvanePalette.hpp"

namespace morvane {

// One colour role of the palette.
using PaletteRole = SrgbColor MorvanePalette::*;

namespace StatusDotRule {

enum class Glyph { filledCircle, openRing, outline, bar };

struct Look {
    Glyph glyph;
    PaletteRole tint;
    QString accessibleName;
};

Look look(const ClaudeSessionStatus &status);

// The open ring leaves this share of the circle out, starting at twelve o'clock.
inline constexpr double ringGap = 0.08;
// Stroke width of the ring and outline, as a share of the square's edge.
inline constexpr double strokeShare = 0.2;
// The ended bar: height max(share × edge, minimum), corner radius share × edge.
inline constexpr double barHeightShare = 0.22;
inline constexpr double barMinimumHeight = 1.5;
inline constexpr double barCornerShare = 0.12;

} // namespace StatusDotRule

namespace ContextRingRule {

// The share of the circle the arc covers: the fraction held to [0.001, 1], so a dot shows
// at 0 %. A fraction that is not a number draws the dot.
double arcFraction(double fraction);
// The fraction as a whole percentage (halves away from zero), not clamped; 0 when the
// fraction is not finite.
long long percent(double fraction);
QString label(double fraction);
QString accessibleName(double fraction);
PaletteRole tint(double fraction);

inline constexpr double strokeShare = 0.1;
inline constexpr double labelShare = 0.31;

} // namespace ContextRingRule

namespace ConfidenceBadgeRule {

QString text(ClaudeConfidence confidence, const std::optional<QString> &note);

} // namespace ConfidenceBadgeRule

namespace PaneHeaderRule {

QString title(const QString &title);

} // namespace PaneHeaderRule

// What the context bar shows of one sample.
class ContextBarModel {
public:
    struct Segment {
        QString label;
        std::int64_t tokens;
        PaletteRole tint;
    };

    explicit ContextBarModel(const ClaudeContextSnapshot &snapshot,
                             const QLocale &locale = QLocale());

    // Input, output, cache read and cache write, always in that order.
    const std::vector<Segment> &segments() const { return m_segments; }
    // Input plus output.
    std::int64_t used() const { return m_used; }
    QString usedText() const;
    QString windowText() const; // "/ 200,000"
    // The segment's width in a bar `width` wide; not clamped, 0 without a window.
    double segmentWidth(const Segment &segment, double width) const;
    static QString legendCount(std::int64_t tokens);
    QString legendText(const Segment &segment) const;
    QString usedPercentText() const; // "12% used"
    QString remainingText() const;   // "176,000 remaining"

private:
    std::int64_t m_window;
    std::int64_t m_used;
    std::vector<Segment> m_segments;
    QLocale m_locale;
};

} // namespace morvane
