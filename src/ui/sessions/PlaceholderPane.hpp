#pragma once

// The detail pane of a tab whose own pane is not built yet: the overview shows the session's
// summary block, every other tab its heading.

#include <optional>

#include <QWidget>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"

namespace morvane {

class PlaceholderPane : public QWidget {
    Q_OBJECT

public:
    PlaceholderPane(ClaudeSessionsModel::Tab tab, const ClaudeSessionState &state,
                    const std::optional<ClaudeSummary> &summary, double zoom,
                    QWidget *parent = nullptr);
};

} // namespace morvane
