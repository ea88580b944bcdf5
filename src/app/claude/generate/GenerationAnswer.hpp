#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// A generator's answer, or the sentence a failed insight shows instead.
struct GenerationAnswer {
    std::optional<std::string> text;
    std::string failure; // when there is no text
    // The failure as the generator's error; an error of another type is `failed` with its
    // text.
    std::optional<ClaudeGenerationError> error;
};

// Asks the generator; any failure, of whatever type, becomes its sentence and its error.
QCoro::Task<GenerationAnswer> askGenerator(std::shared_ptr<ClaudeGenerating> generator,
                                           ClaudeGenerationRequest request);

// The sentence shown for a failed generation.
std::string generationFailureMessage(const ClaudeGenerationError &error);

} // namespace morvane
