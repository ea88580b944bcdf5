#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/ingest/ClaudeRawEvent.hpp"

namespace morvane {

// The project folder each session is known to work in, which the ingest policy matches
// against the user's excluded projects. Learnt from every payload's working folder, not
// only from a session's start, so that a session whose start was missed (the program was
// not running, or restarted since) is still recognised; seeded from the stored sessions
// at start. Paths are kept as they arrived; matching normalises them.
class ClaudeProjectPaths {
public:
    using Map = std::unordered_map<ClaudeSessionID, std::string>;

    // The stored sessions' project paths, for sessions not known yet (empty paths are
    // skipped): a restart keeps what earlier runs learnt.
    void seed(const std::vector<ClaudeSession> &sessions);

    // One decoded event and the working folder its payload reported (empty when it had
    // none): the working folder first, then the path of a start or working-folder change,
    // which wins. Later calls override earlier ones.
    void learn(const ClaudeEvent &event, std::string_view payloadWorkingFolder = {});
    // The same for an event and the envelope it was decoded from.
    void learn(const ClaudeRawEvent &raw, const ClaudeEvent &event);
    // Events without their payloads: only starts and working-folder changes tell.
    void learn(const std::vector<ClaudeEvent> &events);

    // The working folder a hook or status-line payload reports (its "cwd" text); empty
    // when it has none or is no JSON object.
    static std::string workingFolder(std::string_view payloadJSON);

    const Map &paths() const { return m_paths; }

private:
    Map m_paths;
};

} // namespace morvane
