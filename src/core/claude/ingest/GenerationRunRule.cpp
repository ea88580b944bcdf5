/*
 * Filters out raw events whose payload reports a working folder at or below a given folder.
 * droppingGenerationRuns() puts each event to isGenerationRun(), which gets the folder from the
 * payload and leaves the comparison to isInside(). That comparison works on the path text alone.
 */
#include "core/claude/ingest/GenerationRunRule.hpp"

#include <algorithm>
#include <string>

#include "core/claude/privacy/ClaudeProjectPaths.hpp"

namespace morvane::GenerationRunRule {

bool isInside(std::string_view workingFolder, std::string_view generationFolder)
{
    while (generationFolder.size() > 1 && generationFolder.ends_with('/')) {
        generationFolder.remove_suffix(1);
    }
    // "/" would claim every folder of the machine.
    if (generationFolder.size() < 2 || !generationFolder.starts_with('/')) {
        return false;
    }
    if (!workingFolder.starts_with(generationFolder)) {
        return false;
    }
    const auto rest = workingFolder.substr(generationFolder.size());
    // The prefix must end at a path boundary: for "/a/gen", "/a/gen/x" leaves "/x" and matches,
    // while "/a/general" leaves "eral" and does not.
    return rest.empty() || rest.front() == '/';
}

bool isGenerationRun(const ClaudeRawEvent &raw, std::string_view generationFolder)
{
    const auto folder = ClaudeProjectPaths::workingFolder(raw.payloadJSON);
    return !folder.empty() && isInside(folder, generationFolder);
}

std::vector<ClaudeRawEvent> droppingGenerationRuns(std::vector<ClaudeRawEvent> batch,
                                                   std::string_view generationFolder)
{
    std::erase_if(
        batch, [&](const ClaudeRawEvent &raw) { return isGenerationRun(raw, generationFolder); });
    return batch;
}

} // namespace morvane::GenerationRunRule
