#pragma once

// A tab's pane that takes a newer state of the session it shows in place, so its scroll
// position, its open sections and the blocks that ask the models about the session stay.

namespace morvane {

struct ClaudeSessionState;

class UpdatingPane {
public:
    virtual ~UpdatingPane() = default;
    // A newer state of the same session.
    virtual void setState(const ClaudeSessionState &state) = 0;
};

} // namespace morvane
