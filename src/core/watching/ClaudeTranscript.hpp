#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/shared/Date.hpp"

namespace morvane {

// The assistant's answers in Claude Code's transcript lines (JSON objects, one a line).
namespace ClaudeTranscript {

// The text blocks of an assistant record, joined by line feeds and trimmed; absent for
// any other line or when nothing but white space is left.
std::optional<std::string> assistantText(std::string_view line);

// The last answer in the text of (the end of) a transcript.
std::optional<std::string> lastAssistantText(std::string_view transcript);

// The working folder the last record that names one reports ("cwd"), in the text of (the
// end of) a transcript.
std::optional<std::string> lastWorkingFolder(std::string_view transcript);

} // namespace ClaudeTranscript

// Finds the transcript of the session the user is in (the newest one under Claude Code's
// projects folder) and reads its last answer. A plain value; reads files when asked.
class ClaudeTranscriptReader {
public:
    struct Failure {
        enum class Case { noSession, stale, noAssistantText };
        Case kind = Case::noSession;

        std::string description() const;
        bool operator==(const Failure &) const = default;
    };

    using Now = std::function<Date()>;

    ClaudeTranscriptReader(
        std::filesystem::path root, Now now = [] { return Clock::now(); });
    // The projects folder of the configured Claude folder name, under the user's home.
    explicit ClaudeTranscriptReader(std::string_view directoryName);

    // CLAUDE_CONFIG_DIR's "projects" when the variable is not blank, else
    // "<home>/<folder name>/projects".
    static std::filesystem::path projectsRoot(std::string_view directoryName,
                                              const std::filesystem::path &home);

    const std::filesystem::path &root() const { return m_root; }
    // This reader with its clock read once, now: a copy that another thread may use without
    // calling the clock it was given.
    ClaudeTranscriptReader stoppedClock() const;
    // This reader passing over the transcripts of sessions that worked in `folder` or below
    // it: the program's own runs of the claude tool write transcripts too, and their answers
    // are not the user's.
    ClaudeTranscriptReader skippingRunsIn(std::filesystem::path folder) const;

    // The newest transcript (not one of the skipped runs'); throws Failure<Failure>
    // noSession or stale.
    std::filesystem::path currentSession() const;
    // The last answer of the current transcript; throws the Failure cases or a
    // file-system error (std::filesystem::filesystem_error) when reading fails.
    std::string lastAnswer() const;

private:
    struct Current {
        std::filesystem::path transcript;
        std::string tail;
    };
    Current current() const;
    std::string tail(const std::filesystem::path &transcript) const;

    std::filesystem::path m_root;
    Now m_now;
    std::optional<std::filesystem::path> m_skipped;
};

} // namespace morvane
