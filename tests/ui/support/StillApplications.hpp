#pragma once

// The desktop's default applications as a fixed answer: Markdown opens in one editor,
// Morvane is never made the default, and nothing is asked of the desktop.

#include <optional>
#include <string>
#include <utility>

#include "platform/settings/DefaultApplications.hpp"

namespace morvane::test {

class StillApplications final : public DefaultApplications {
public:
    // The editor's name as the desktop shows it.
    explicit StillApplications(std::string editorName = "Text Editor")
        : m_editorName(std::move(editorName))
    {
    }

    std::optional<std::string> markdownType() const override { return "text/markdown"; }
    std::optional<Handler> handler(const std::string &) const override
    {
        return Handler{"org.gnome.TextEditor.desktop", m_editorName};
    }
    std::string ownId() const override { return "morvane.desktop"; }
    std::optional<std::string> makeDefault(const std::string &) override { return std::nullopt; }

private:
    std::string m_editorName;
};

} // namespace morvane::test
