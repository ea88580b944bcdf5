#pragma once

// A caption naming how a shown value was learnt ("inferred", "observed", "exact"), with an
// optional note after a middle dot.

#include <optional>

#include "core/claude/domain/ClaudeConfidence.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

class ConfidenceBadge : public SessionLabel {
    Q_OBJECT

public:
    ConfidenceBadge(ClaudeConfidence confidence, const std::optional<QString> &note, double zoom,
                    QWidget *parent = nullptr);
};

} // namespace morvane
