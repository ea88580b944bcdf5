/*
 * Passes a batch of events through the user's exclusions and the privacy mode and counts what is
 * dropped. apply looks up the session's project path and tests it against the exclusion patterns,
 * then moves each event that remains into permitting, which clears or shortens its texts.
 * Redaction comes last, in the modes other than exactContext. Nothing is remembered between calls:
 * the verdicts on sessions last for one batch.
 */
#include "core/claude/privacy/ClaudeIngestPolicy.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/claude/privacy/ClaudeProjectGlobMatcher.hpp"
#include "core/claude/privacy/SensitiveRedactor.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

constexpr std::size_t structuredLabelLimit = 200;
constexpr std::size_t structuredErrorLimit = 500;

// The first `limit` user-perceived characters of the text.
void cut(std::string &text, std::size_t limit)
{
    if (text::hasMoreGraphemesThan(text, limit)) {
        text = std::string(text::graphemePrefix(text, limit));
    }
}

} // namespace

ClaudeIngestPolicy::Result ClaudeIngestPolicy::apply(
    std::vector<ClaudeEvent> events,
    const std::unordered_map<ClaudeSessionID, std::string> &projectPaths) const
{
    Result result;
    result.events.reserve(events.size());
    // A batch holds many events of few sessions: each session's path is matched once.
    std::unordered_map<ClaudeSessionID, bool> excludedSessions;
    for (auto &event : events) {
        if (const auto known = projectPaths.find(event.sessionID); known != projectPaths.end()) {
            // For a session met before, try_emplace leaves the earlier verdict alone; for a new
            // one the false is a placeholder that the match below replaces.
            auto [entry, added] = excludedSessions.try_emplace(event.sessionID, false);
            if (added) {
                entry->second =
                    std::any_of(retention.exclusions.begin(), retention.exclusions.end(),
                                [&](const ClaudeProjectGlob &glob) {
                                    return ClaudeProjectGlobMatcher::matches(glob, known->second);
                                });
            }
            if (entry->second) {
                ++result.excludedCount;
                continue;
            }
        }
        // The event is moved from here on, so its session must have been looked up before this.
        if (auto permitted = permitting(std::move(event))) {
            result.events.push_back(std::move(*permitted));
        } else {
            ++result.withheldCount;
        }
    }
    return result;
}

std::optional<ClaudeEvent> ClaudeIngestPolicy::permitting(ClaudeEvent event) const
{
    auto &payload = event.payload;
    switch (privacy) {
    case ClaudePrivacyMode::metadataOnly:
        payload.label.clear();
        payload.command.reset();
        payload.errorMessage.reset();
        break;
    case ClaudePrivacyMode::structured:
        cut(payload.label, structuredLabelLimit);
        if (payload.errorMessage) {
            cut(*payload.errorMessage, structuredErrorLimit);
        }
        break;
    case ClaudePrivacyMode::exactContext:
        // The texts stay whole in this mode, but the environment file rule below still applies.
        break;
    }
    if (payload.path) {
        // This stands outside the switch because exactContext skips the redactor, which would
        // otherwise apply the same rule.
        if (SensitiveRedactor::isEnvironmentFile(*payload.path)) {
            payload.label.clear();
            payload.command.reset();
            payload.errorMessage.reset();
        }
        // In metadata-only mode the home folder is shortened to "~", and only when a whole
        // folder name matches: /home/megan is not shortened for a home of /home/me.
        if (privacy == ClaudePrivacyMode::metadataOnly && !homeFolder.empty() &&
            payload.path->starts_with(homeFolder) &&
            (payload.path->size() == homeFolder.size() ||
             (*payload.path)[homeFolder.size()] == '/')) {
            // With a home of /home/me, /home/me/app/x.c becomes ~/app/x.c, and the home folder
            // itself becomes "~".
            payload.path = "~" + payload.path->substr(homeFolder.size());
        }
    }
    if (privacy != ClaudePrivacyMode::exactContext) {
        return SensitiveRedactor::redact(std::move(event));
    }
    return event;
}

} // namespace morvane
