#pragma once

#include <optional>
#include <string>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/summary/ClaudeSummaryFingerprint.hpp"
#include "core/claude/summary/ClaudeSummaryTrigger.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// The short model-written account of one session; each text is one sentence of at most
// 140 characters. Kept in memory only.
struct ClaudeSummary {
    ClaudeSessionID sessionID;
    std::string goal;
    std::string progress;
    std::string nextStep;
    std::optional<std::string> blocker;
    ClaudeSummaryFingerprint fingerprint;
    ClaudeSummaryTrigger trigger{};
    Date generatedAt; // when the answer was accepted

    bool operator==(const ClaudeSummary &) const = default;

    // The session, "|" and the fingerprint's digest: two summaries of one session made
    // for the same fingerprint share it.
    std::string id() const;

    Json toJson() const;
    static ClaudeSummary fromJson(const Json &json);
};

} // namespace morvane
