/*
 * Remembers the last activated application that is not this program, starting with the one in
 * front at construction and then following the workspace's activation signal. Both sources go
 * through one filter, which also drops repeats.
 */
#include "platform/clipboard/SourceApplicationDetector.hpp"

#include "platform/clipboard/DesktopWorkspace.hpp"

namespace morvane {

SourceApplicationDetector::SourceApplicationDetector(DesktopWorkspace &workspace,
                                                     std::optional<std::string> ownBundleIdentifier,
                                                     std::optional<std::int64_t> ownPid,
                                                     QObject *parent)
    : QObject(parent), m_ownBundleIdentifier(std::move(ownBundleIdentifier)), m_ownPid(ownPid)
{
    // The own identifiers are already set here, as the filter needs them. No listener can be
    // connected yet, so the initial value has to be read through the getter.
    record(workspace.frontmostApplication());
    // The connection ends with either object.
    connect(&workspace, &DesktopWorkspace::applicationActivated, this,
            [this](const RunningApplication &application) { record(application); });
}

bool SourceApplicationDetector::isOwn(const RunningApplication &application) const
{
    // Two missing identifiers count as equal.
    return application.bundleIdentifier == m_ownBundleIdentifier ||
           (m_ownPid && application.pid == m_ownPid);
}

void SourceApplicationDetector::record(const std::optional<RunningApplication> &application)
{
    // The whole record is compared, so another window of the same program counts as a change.
    if (!application || isOwn(*application) || application == m_lastExternalApplication) {
        return;
    }
    m_lastExternalApplication = application;
    emit lastExternalApplicationChanged();
}

} // namespace morvane
