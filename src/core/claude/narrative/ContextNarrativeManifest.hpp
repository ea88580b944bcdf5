#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// Everything the program saw enter one session's context, rebuilt from the session's state
// whenever it is needed. Its hash is the change detector of the generated insights: it is
// blind to the project file list and the instruction headings, so a quick manifest made
// without reading any file hashes the same as the full one.
struct ContextNarrativeManifest {
    struct Instruction {
        std::string path;
        ClaudeInstructionKind kind{};
        std::int64_t byteCount = 0;
        Date loadedAt;
        std::vector<std::string> headings; // at most 12, each at most 72 characters

        bool operator==(const Instruction &) const = default;
    };

    struct File {
        std::string path; // trimmed; the record's key
        std::int64_t firstTurn = 0;
        std::int64_t lastTurn = 0;
        std::int64_t reads = 0;
        std::int64_t edits = 0;
        std::int64_t writes = 0;
        Date firstTouchedAt;
        Date lastTouchedAt;

        bool operator==(const File &) const = default;
    };

    struct Compaction {
        Date occurredAt;
        // The turns this compaction replaced; absent when none was left to replace.
        std::optional<std::pair<std::int64_t, std::int64_t>> replacedTurns;
        std::optional<std::int64_t> preTokens;

        bool operator==(const Compaction &) const = default;
    };

    ClaudeSessionID sessionID;
    std::string projectPath;
    std::int64_t turnCount = 0;
    std::vector<Instruction> instructions; // in the state's order
    std::vector<File> files;               // last turn descending, then path ascending
    std::vector<std::string> skills;       // instruction paths of kind skill
    std::vector<std::string> memoryFiles;  // instruction paths of kind memory
    std::vector<std::string> mcpServers;   // ascending
    std::vector<std::string> toolNames;    // ascending
    std::vector<Compaction> compactions;   // in event order
    std::vector<std::string> projectFiles; // project-relative, as given
    std::int64_t contextTokens = 0;
    std::int64_t contextWindowSize = 0;

    bool operator==(const ContextNarrativeManifest &) const = default;

    // `instructionTexts` maps an instruction path to the file's text, for its headings.
    static ContextNarrativeManifest
    make(const ClaudeSessionState &state, std::vector<std::string> projectFiles,
         const std::map<std::string, std::string> &instructionTexts);

    // 64 lowercase hexadecimal digits; recomputed on every call.
    std::string hash() const;
    // The project files that no file record names.
    std::vector<std::string> unreadProjectFiles() const;

    // The since-queries are strict: a record stamped exactly at `date` is left out.
    std::vector<File> filesEntered(Date since) const;
    std::vector<File> filesTouched(Date since) const;
    std::vector<Instruction> instructionsLoaded(Date since) const;
    std::vector<Compaction> compactionsSince(Date since) const;

    // The path without the root folder and its slash when it lies under the root; otherwise
    // the path unchanged.
    static std::string relative(std::string_view path, std::string_view root);
    static std::vector<std::string> headings(const std::optional<std::string> &text);
    static std::vector<std::string> servers(const std::set<std::string> &toolNames);
};

} // namespace morvane
