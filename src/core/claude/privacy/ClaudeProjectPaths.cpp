#include "core/claude/privacy/ClaudeProjectPaths.hpp"

namespace morvane {

void ClaudeProjectPaths::seed(const std::vector<ClaudeSession> &sessions)
{
    for (const auto &session : sessions) {
        if (!session.projectPath.empty()) {
            m_paths.try_emplace(session.id, session.projectPath);
        }
    }
}

void ClaudeProjectPaths::learn(const ClaudeEvent &event, std::string_view payloadWorkingFolder)
{
    if (!payloadWorkingFolder.empty()) {
        m_paths[event.sessionID] = std::string(payloadWorkingFolder);
    }
    if ((event.kind == ClaudeEventKind::sessionStarted ||
         event.kind == ClaudeEventKind::cwdChanged) &&
        event.payload.path) {
        m_paths[event.sessionID] = *event.payload.path;
    }
}

void ClaudeProjectPaths::learn(const std::vector<ClaudeEvent> &events)
{
    for (const auto &event : events) {
        learn(event);
    }
}

std::string ClaudeProjectPaths::workingFolder(const Json &payload)
{
    if (!payload.is_object()) {
        return {};
    }
    const auto found = payload.find("cwd");
    if (found == payload.end() || !found->is_string()) {
        return {};
    }
    return found->get<std::string>();
}

} // namespace morvane
