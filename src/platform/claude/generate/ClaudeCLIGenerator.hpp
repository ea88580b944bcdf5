#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// Where the claude tool is looked for: the home folder, the PATH variable and the login
// shell.
struct ClaudeToolSearch {
    std::string home;
    std::string path;
    std::string shell;

    // From the program's environment; the shell is /bin/sh when SHELL is unset or empty.
    static ClaudeToolSearch current();
};

// Runs the claude command-line tool in print mode with the prompt on standard input and
// returns what it printed. The tool runs in a private, empty folder made for the run and
// removed after it, under the generation folder, where the ingest rule recognises the
// hook events that the run fires.
class ClaudeCLIGenerator : public ClaudeGenerating {
public:
    // The tool to run; absent: looked up on every request.
    std::optional<std::filesystem::path> executableURL;
    // The folder that holds each run's working folder; absent: generationFolder().
    std::optional<std::filesystem::path> workingFolderRoot;

    // Works off the main thread; fails with Failure<ClaudeGenerationError>.
    QCoro::Task<std::string> generate(ClaudeGenerationRequest request) override;

    // The first executable of ~/.local/bin/claude, /usr/local/bin/claude,
    // ~/.claude/local/claude, then claude on PATH, then what the login shell names.
    static std::optional<std::filesystem::path> locate();
    static std::optional<std::filesystem::path> locate(const ClaudeToolSearch &search);
    // `command -v claude` in a login shell, bounded to 3 seconds; the result is kept per
    // shell for the life of the program (a kept path that stops being executable is
    // looked up again).
    static std::optional<std::filesystem::path> locateViaLoginShell(const std::string &shell);

    using Outcome = std::variant<std::string, ClaudeGenerationError>;
    // Runs the tool for the request, blocking the calling thread.
    static Outcome run(const std::filesystem::path &tool, const ClaudeGenerationRequest &request,
                       const std::filesystem::path &workingFolderRoot);

    // The support folder's generation folder, created 0700, as its real path (the form
    // in which the tool reports its working folder).
    static std::filesystem::path generationFolder();
};

} // namespace morvane
