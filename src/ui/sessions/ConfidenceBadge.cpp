/*
 * Builds a small tertiary caption on SessionLabel; ConfidenceBadgeRule turns the confidence and
 * the optional note into its text.
 */
#include "ui/sessions/ConfidenceBadge.hpp"

namespace morvane {

ConfidenceBadge::ConfidenceBadge(ClaudeConfidence confidence, const std::optional<QString> &note,
                                 double zoom, QWidget *parent)
    : SessionLabel(ConfidenceBadgeRule::text(confidence, note),
                   {9.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom, parent)
{
}

} // namespace morvane
