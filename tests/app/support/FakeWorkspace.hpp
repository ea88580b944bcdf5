#pragma once

// A desktop whose programs, activations and typed keys a test sets and reads.

#include <optional>
#include <set>
#include <vector>

#include "platform/clipboard/DesktopWorkspace.hpp"

namespace morvane::test {

class FakeWorkspace : public DesktopWorkspace {
public:
    std::optional<RunningApplication> front;
    std::set<std::uint64_t> closedWindows;
    std::optional<std::uint64_t> activeWindow;
    bool refusesActivation = false;
    bool comesForwardWhenAsked = true;
    bool keysAllowed = true;
    std::vector<std::uint64_t> activationRequests;
    std::vector<PasteKey> typedKeys;

    std::optional<RunningApplication> frontmostApplication() override { return front; }
    bool isTerminated(const RunningApplication &application) override
    {
        return closedWindows.contains(application.window);
    }
    bool activate(const RunningApplication &application) override
    {
        activationRequests.push_back(application.window);
        if (refusesActivation) {
            return false;
        }
        if (comesForwardWhenAsked) {
            activeWindow = application.window;
        }
        return true;
    }
    bool isActive(const RunningApplication &application) override
    {
        return activeWindow == application.window;
    }
    bool canTypeKeys() override { return keysAllowed; }
    bool typePasteKey(PasteKey key) override
    {
        typedKeys.push_back(key);
        return true;
    }

    // The user (or the window manager) switched to this program.
    void switchTo(const RunningApplication &application)
    {
        activeWindow = application.window;
        emit applicationActivated(application);
    }
};

inline RunningApplication application(std::uint64_t window, std::string id, std::string name)
{
    return RunningApplication{window, static_cast<std::int64_t>(window + 1000), std::move(id),
                              std::move(name), std::nullopt};
}

} // namespace morvane::test
