#pragma once

#include <chrono>
#include <string>

namespace morvane {

// One request to a text generator: the whole prompt, the model name handed to the tool
// and how long to wait for the answer.
struct ClaudeGenerationRequest {
    std::string prompt;
    std::string model;
    std::chrono::duration<double> timeout{0};

    bool operator==(const ClaudeGenerationRequest &) const = default;
};

// Every request the program makes names this model and waits this long.
inline constexpr const char *claudeGenerationModel = "claude-haiku-4-5-20251001";
inline constexpr std::chrono::seconds claudeGenerationTimeout{45};

} // namespace morvane
