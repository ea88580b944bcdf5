/*
 * Refuses each request through the returned task, without running a tool.
 */
#include "platform/claude/generate/ClaudeGenerating.hpp"

#include "core/shared/Error.hpp"

namespace morvane {

QCoro::Task<std::string> RefusingClaudeGenerator::generate(ClaudeGenerationRequest)
{
    throw Failure<ClaudeGenerationError>(ClaudeGenerationError::notPermitted());
    // Never reached, but co_return makes this a coroutine, so the throw surfaces on await.
    co_return std::string();
}

} // namespace morvane
