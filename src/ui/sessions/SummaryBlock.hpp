#pragma once

// The summary at the top of a session's overview: the generated summary with its rows and
// badge, the observed goal, or nothing (then the block is hidden and takes no space).

#include <optional>

#include <QWidget>

#include "core/claude/summary/ClaudeSummary.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

class SummaryBlock : public QWidget {
    Q_OBJECT

public:
    SummaryBlock(std::optional<ClaudeSummary> summary, std::optional<QString> deterministicGoal,
                 Date now, double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
