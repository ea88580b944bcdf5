#pragma once

// A desktop with no other application: nothing to paste into, no keys typed.

#include <optional>

#include "platform/clipboard/DesktopWorkspace.hpp"

namespace morvane::bench {

class NoDesktop final : public DesktopWorkspace {
public:
    std::optional<RunningApplication> frontmostApplication() override { return std::nullopt; }
    bool isTerminated(const RunningApplication &) override { return true; }
    bool activate(const RunningApplication &) override { return false; }
    bool isActive(const RunningApplication &) override { return false; }
    bool canTypeKeys() override { return false; }
    bool typePasteKey(PasteKey) override { return false; }
};

} // namespace morvane::bench
