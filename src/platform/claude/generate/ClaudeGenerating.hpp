#pragma once

#include <string>

#include <QCoro/QCoroTask>

#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"

namespace morvane {

// The one seam through which every model-written insight is produced.
class ClaudeGenerating {
public:
    virtual ~ClaudeGenerating() = default;

    // The model's answer. Fails with Failure<ClaudeGenerationError>; an implementation may
    // let another exception through, which callers treat as a failure too. Call on the
    // main thread; the object must outlive the task.
    virtual QCoro::Task<std::string> generate(ClaudeGenerationRequest request) = 0;
};

// Always refuses with notPermitted and runs nothing: put in place of a real generator
// while the privacy settings forbid generation.
class RefusingClaudeGenerator : public ClaudeGenerating {
public:
    QCoro::Task<std::string> generate(ClaudeGenerationRequest request) override;
};

} // namespace morvane
