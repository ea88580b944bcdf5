#pragma once

// The files tab: every file the session read, edited or created, ranked by recent
// activity and grouped by folder, under a one-line count.

#include "ui/sessions/PaneColumn.hpp"

namespace morvane {

struct ClaudeSessionState;

class FilesPane : public PaneColumn {
    Q_OBJECT
public:
    FilesPane(const ClaudeSessionState &state, double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
