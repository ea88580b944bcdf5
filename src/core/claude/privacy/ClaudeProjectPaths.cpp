/*
 * Keeps a map from session to project folder, filled from stored sessions and from events. seed
 * adds a path only where none is known, while learn overwrites, so a path learnt from an event
 * beats a stored one whichever arrives first. The overloads of learn all end in the one that takes
 * a single event and a working folder.
 */
#include "core/claude/privacy/ClaudeProjectPaths.hpp"

#include "core/claude/ingest/ClaudeJSONObject.hpp"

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

void ClaudeProjectPaths::learn(const ClaudeRawEvent &raw, const ClaudeEvent &event)
{
    learn(event, workingFolder(raw.payloadJSON));
}

std::string ClaudeProjectPaths::workingFolder(std::string_view payloadJSON)
{
    const auto payload = ClaudeJSONObject::parse(payloadJSON);
    if (!payload) {
        return {};
    }
    const auto *cwd = payload->value("cwd");
    // A "cwd" that is not text, such as a number, gives an empty string, which learn ignores.
    return cwd != nullptr && cwd->is_string() ? cwd->get<std::string>() : std::string();
}

} // namespace morvane
