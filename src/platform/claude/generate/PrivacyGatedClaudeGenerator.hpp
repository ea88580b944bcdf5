#pragma once

#include <functional>
#include <memory>

#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// Lets a request through to the wrapped generator only while the settings permit
// generation; the permission is read on the main thread before every request, so a
// change of the settings holds from the next request on.
class PrivacyGatedClaudeGenerator : public ClaudeGenerating {
public:
    PrivacyGatedClaudeGenerator(std::shared_ptr<ClaudeGenerating> generator,
                                std::function<bool()> isPermitted);

    // notPermitted without touching the wrapped generator when the permission says no;
    // otherwise the wrapped generator's answer or failure, unchanged.
    QCoro::Task<std::string> generate(ClaudeGenerationRequest request) override;

private:
    bool permitted() const;

    std::shared_ptr<ClaudeGenerating> m_generator;
    std::function<bool()> m_isPermitted;
};

} // namespace morvane
