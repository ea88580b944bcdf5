#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/claude/narrative/ClaudeContextNarrative.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// The text that asks the model for a session's context narrative. It gives the model the
// manifest and nothing else, states the rules the validator enforces, and, when a narrative
// exists, asks for a revision that keeps every line still true and shows only what
// happened since.
namespace ContextNarrativePrompt {

// Files listed per list; the rest are only counted.
inline constexpr std::size_t maxFileLines = 60;
// Folders named in the section on files that never entered the context, and unread files
// named per folder.
inline constexpr std::size_t maxUnreadFolders = 24;
inline constexpr std::size_t maxUnreadPerFolder = 4;

std::string text(const ContextNarrativeManifest &manifest,
                 const std::optional<ClaudeContextNarrative> &previous, Date now);
// Appended to the first prompt, after an empty line, when its answer was refused; an empty
// list after an answer that could not be read at all.
std::string retry(const std::vector<ContextNarrativeValidator::Rejection> &rejections);

// The parts of `text`, for tests.
std::string rules();
std::string revising();
std::string manifestSection(const ContextNarrativeManifest &manifest);
std::string previousNarrative(const ClaudeContextNarrative &narrative, Date now);
std::string delta(const ContextNarrativeManifest &manifest, Date since);
std::string notSeenSection(const ContextNarrativeManifest &manifest);
std::string windowSection(const ContextNarrativeManifest &manifest);
std::vector<std::string> fileLines(const std::vector<ContextNarrativeManifest::File> &files,
                                   const std::string &projectPath);

} // namespace ContextNarrativePrompt

} // namespace morvane
