#pragma once

// A whole sessions workspace for the widget tests and the pictures: an integration model over
// temporary folders, the sessions model, the presenter, the sidebar's rows and the root, in
// a host that carries the view environment.

#include <memory>

#include <QWidget>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/SessionSidebarModel.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"
#include "ui/sessions/SessionsRoot.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::test {

struct SessionsWorkspaceFixture {
    // `now`, when given, is the clock of the sidebar's ages and of every pane.
    explicit SessionsWorkspaceFixture(const MorvanePalette &palette = MorvanePalette::light(),
                                      SessionSidebarModel::Now now = {})
        : rows(sessions, now)
    {
        uiApplication();
        writeBytes(folder / "bridge-build", "#!/bin/sh\nexit 0\n");
        std::filesystem::create_directories(installer.settingsURL.parent_path());
        writeBytes(installer.settingsURL, "{\"model\": \"opus\"}\n");
        integration.refresh();
        integration.waitForIdle();
        auto *environment = new ViewEnvironment(&host);
        environment->setPalette(palette);
        root = new SessionsRoot(presenter, rows, &host);
        if (now) {
            root->setClock(now);
        }
        host.resize(1100, 720);
        root->resize(host.size());
    }

    TempDir folder;
    ClaudeIntegrationInstaller installer =
        ClaudeIntegrationInstaller::standard(folder / "claude", folder / "support");
    ClaudeIntegrationModel integration{installer, folder / "bridge-build",
                                       [] { return Date(std::chrono::seconds(1740838502)); }};
    ClaudeSessionsModel sessions;
    SessionsWorkspacePresenter presenter{sessions, integration};
    SessionSidebarModel rows;
    QWidget host;
    SessionsRoot *root = nullptr;
};

} // namespace morvane::test
