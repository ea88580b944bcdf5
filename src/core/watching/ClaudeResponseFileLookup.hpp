#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared/Date.hpp"

namespace morvane {

// Finds the answer file that a copy was taken from, so a copy cut short or reflowed by a
// terminal can be kept whole. Reads files; run it off the interface thread.
namespace ClaudeResponseFileLookup {

struct Match {
    enum class Case { noMatch, identical, moreComplete };
    Case kind = Case::noMatch;
    std::string text; // moreComplete: the file's whole text, untrimmed

    static Match noMatch() { return {}; }
    static Match identical() { return {Case::identical, {}}; }
    static Match moreComplete(std::string text) { return {Case::moreComplete, std::move(text)}; }

    bool operator==(const Match &) const = default;
};

// The folder Claude Code writes its answer folders into.
const std::filesystem::path &defaultRoot();

// "<root>/claude-*/response.md" for every such entry that exists, newest first (stably).
std::vector<std::filesystem::path> responseFiles(const std::filesystem::path &root);

// The first answer file modified within `freshness` seconds of `now` (either way) that
// holds the copy or a fuller version of it. Only files that pass the shared-folder checks
// of `ClaudeAnswerFile::read` with at most `maximumCharacters` characters count.
Match match(std::string_view copy, const std::filesystem::path &root, Date now, double freshness,
            std::int64_t maximumCharacters);

} // namespace ClaudeResponseFileLookup
} // namespace morvane
