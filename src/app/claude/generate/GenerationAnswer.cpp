/*
 * Turns whatever a generator does, answer or throw, into one plain value, so a caller branches on
 * `text` instead of catching exceptions.
 */
#include "app/claude/generate/GenerationAnswer.hpp"

#include <exception>

#include "core/shared/Error.hpp"

namespace morvane {

QCoro::Task<GenerationAnswer> askGenerator(std::shared_ptr<ClaudeGenerating> generator,
                                           ClaudeGenerationRequest request)
{
    GenerationAnswer answer;
    try {
        auto answering = generator->generate(std::move(request));
        // Awaited inside the try, so an exception that ends the generator's task is rethrown here
        // and meets the same handlers as one thrown by generate() itself.
        answer.text = co_await answering;
    } catch (const Failure<ClaudeGenerationError> &failure) {
        answer.failure = generationFailureMessage(failure.error());
        answer.error = failure.error();
    } catch (const std::exception &error) {
        answer.failure = error.what();
        answer.error = ClaudeGenerationError::failed(-1, error.what());
    } catch (...) {
        answer.failure = "Generation failed.";
        answer.error = ClaudeGenerationError::failed(-1, "Unknown error.");
    }
    co_return answer;
}

std::string generationFailureMessage(const ClaudeGenerationError &error)
{
    switch (error.tag()) {
    case ClaudeGenerationError::Case::binaryNotFound:
        return "No `claude` on PATH — nothing to generate with.";
    case ClaudeGenerationError::Case::timedOut:
        return "The model took too long.";
    case ClaudeGenerationError::Case::notPermitted:
        return "Not available in this privacy mode.";
    case ClaudeGenerationError::Case::failed:
        return error.message().empty() ? "Generation failed." : error.message();
    }
    // Every case above returns; this line only keeps a tag value outside them from running off the
    // end of the function.
    return "Generation failed.";
}

} // namespace morvane
