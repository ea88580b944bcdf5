#pragma once

#include <optional>
#include <string>

#include <QObject>

#include "platform/clipboard/RunningApplication.hpp"

namespace morvane {

class DesktopWorkspace;

// Follows which program the user last activated other than this one, so a copy can be
// attributed to the program it came from and a paste can go back to it.
class SourceApplicationDetector : public QObject {
    Q_OBJECT

public:
    // `ownPid` names this program's windows as its own even where the desktop gives them
    // another id than `ownBundleIdentifier`.
    SourceApplicationDetector(DesktopWorkspace &workspace,
                              std::optional<std::string> ownBundleIdentifier,
                              std::optional<std::int64_t> ownPid, QObject *parent = nullptr);

    const std::optional<RunningApplication> &lastExternalApplication() const
    {
        return m_lastExternalApplication;
    }

signals:
    void lastExternalApplicationChanged();

private:
    void record(const std::optional<RunningApplication> &application);
    bool isOwn(const RunningApplication &application) const;

    std::optional<RunningApplication> m_lastExternalApplication;
    std::optional<std::string> m_ownBundleIdentifier;
    std::optional<std::int64_t> m_ownPid;
};

} // namespace morvane
