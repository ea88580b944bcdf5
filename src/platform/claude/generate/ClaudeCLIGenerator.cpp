#include "platform/claude/generate/ClaudeCLIGenerator.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>
#include <unistd.h>

#include "core/shared/Error.hpp"
#include "core/shared/HomeFolder.hpp"
#include "core/shared/SupportPaths.hpp"
#include "core/text/Text.hpp"
#include "core/text/Utf8.hpp"
#include "platform/shared/ProcessRunner.hpp"
#include "platform/shared/SupportFolder.hpp"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t errorMessageLimit = 500;
constexpr std::chrono::seconds loginShellLimit{3};
constexpr std::size_t answerLimit = 4 * 1024 * 1024;
constexpr int runFolderSlots = 16;

bool isExecutableFile(const fs::path &path)
{
    std::error_code error;
    return path.is_absolute() && fs::is_regular_file(path, error) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Generation runs wait up to their time-out on a thread each; a pool of their own keeps
// them from starving the shared one.
QThreadPool &generationPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(8);
        return true;
    }();
    (void)configured;
    return pool;
}

// A fresh private folder for one run; removed with whatever the run left in it. The tool
// records every folder it runs in within its own state files, so the names come from a
// few reused slots (free again once a run is over) rather than a new name per run; only
// when every slot is taken does a run get a name of its own.
class RunFolder {
public:
    explicit RunFolder(const fs::path &root)
    {
        std::error_code error;
        if (fs::create_directories(root, error)) {
            ::chmod(root.c_str(), 0700);
        }
        fs::path made;
        for (int slot = 0; slot < runFolderSlots && made.empty(); ++slot) {
            const auto candidate = root / ("run-" + std::to_string(slot));
            if (::mkdir(candidate.c_str(), 0700) == 0) {
                made = candidate;
            } else if (errno != EEXIST) {
                m_error = std::strerror(errno);
                return;
            }
        }
        if (made.empty()) {
            std::string pattern = (root / "run-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                m_error = std::strerror(errno);
                return;
            }
            made = pattern;
        }
        ::chmod(made.c_str(), 0700);
        // The tool reports its working folder as its real path.
        m_path = fs::canonical(made, error);
        if (error) {
            m_path = made;
        }
    }
    ~RunFolder()
    {
        if (!m_path.empty()) {
            std::error_code error;
            fs::remove_all(m_path, error);
        }
    }
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    const fs::path &path() const { return m_path; }
    const std::string &error() const { return m_error; }

private:
    fs::path m_path;
    std::string m_error;
};

} // namespace

ClaudeToolSearch ClaudeToolSearch::current()
{
    auto shell = environment("SHELL");
    return {currentHomeFolder(), environment("PATH"), shell.empty() ? "/bin/sh" : shell};
}

std::optional<fs::path> ClaudeCLIGenerator::locate()
{
    return locate(ClaudeToolSearch::current());
}

std::optional<fs::path> ClaudeCLIGenerator::locate(const ClaudeToolSearch &search)
{
    std::vector<fs::path> candidates;
    if (!search.home.empty()) {
        candidates.emplace_back(search.home + "/.local/bin/claude");
    }
    candidates.emplace_back("/usr/local/bin/claude");
    if (!search.home.empty()) {
        candidates.emplace_back(search.home + "/.claude/local/claude");
    }
    // Empty and relative PATH entries would resolve against the working folder.
    std::string_view rest = search.path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto entry = rest.substr(0, colon);
        if (entry.starts_with('/')) {
            candidates.emplace_back(fs::path(entry) / "claude");
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    for (const auto &candidate : candidates) {
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return locateViaLoginShell(search.shell);
}

std::optional<fs::path> ClaudeCLIGenerator::locateViaLoginShell(const std::string &shell)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<fs::path>> found;
    {
        std::lock_guard lock(mutex);
        const auto it = found.find(shell);
        if (it != found.end() && (!it->second || isExecutableFile(*it->second))) {
            return it->second;
        }
    }
    ProcessRequest request;
    request.program = shell;
    request.arguments = {"-lc", "command -v claude"};
    request.capturesErrorOutput = false;
    request.timeout = loginShellLimit;
    request.outputLimit = 64 * 1024;
    const auto result = runProcess(request);
    std::optional<fs::path> tool;
    if (result.ending == ProcessResult::Ending::exited && result.status == 0) {
        const auto text = text::replacingInvalidUtf8(result.standardOutput);
        const fs::path path(std::string(text::trimmed(text)));
        if (!path.empty() && isExecutableFile(path)) {
            tool = path;
        }
    }
    std::lock_guard lock(mutex);
    found[shell] = tool;
    return tool;
}

ClaudeCLIGenerator::Outcome ClaudeCLIGenerator::run(const fs::path &tool,
                                                    const ClaudeGenerationRequest &request,
                                                    const fs::path &workingFolderRoot)
{
    RunFolder folder(workingFolderRoot);
    if (folder.path().empty()) {
        return ClaudeGenerationError::failed(
            -1, "Morvane could not make a working folder for the claude tool (" + folder.error() +
                    ").");
    }
    ProcessRequest process;
    process.program = tool;
    // No tool may run while the model writes from session text it did not choose. An empty
    // allowed list only spares it the questions: the tool still offers the model its tools
    // and runs those it deems harmless (a process listing, an `echo` of the environment)
    // without asking. `--tools ""` offers none of its own; the user's MCP servers would
    // still start and offer theirs (and run them where the user allows them), unless only
    // the servers named on the command line are taken, and it names none. A run is not a
    // conversation of the user's: the tool keeps no transcript of it in their history.
    process.arguments = {"--print", "--model", request.model, "--allowed-tools", ""};
    process.arguments.insert(process.arguments.end(),
                             {"--tools", "", "--strict-mcp-config", "--no-session-persistence"});
    process.workingFolder = folder.path();
    process.input = request.prompt;
    process.timeout = request.timeout;
    process.outputLimit = answerLimit;
    const auto result = runProcess(process);
    switch (result.ending) {
    case ProcessResult::Ending::failedToStart:
        return ClaudeGenerationError::binaryNotFound();
    case ProcessResult::Ending::timedOut:
        return ClaudeGenerationError::timedOut();
    case ProcessResult::Ending::exited:
        break;
    }
    if (result.status != 0) {
        const auto error = text::replacingInvalidUtf8(result.standardError);
        const auto message = text::trimmed(text::graphemePrefix(error, errorMessageLimit));
        return ClaudeGenerationError::failed(result.status, std::string(message));
    }
    const auto answer = text::replacingInvalidUtf8(result.standardOutput);
    return std::string(text::trimmed(answer));
}

fs::path ClaudeCLIGenerator::generationFolder()
{
    const auto folder = applicationSupportFolder() / generationFolderName;
    std::error_code error;
    if (fs::create_directory(folder, error)) {
        ::chmod(folder.c_str(), 0700);
    }
    const auto real = fs::canonical(folder, error);
    return error ? folder : real;
}

QCoro::Task<std::string> ClaudeCLIGenerator::generate(ClaudeGenerationRequest request)
{
    auto running =
        QtConcurrent::run(&generationPool(),
                          [tool = executableURL, root = workingFolderRoot,
                           request = std::move(request)]() -> Outcome {
                              const auto found = tool ? tool : locate();
                              if (!found) {
                                  return ClaudeGenerationError::binaryNotFound();
                              }
                              return run(*found, request, root ? *root : generationFolder());
                          });
    auto outcome = co_await running;
    if (auto *error = std::get_if<ClaudeGenerationError>(&outcome)) {
        throw Failure<ClaudeGenerationError>(*error);
    }
    co_return std::get<std::string>(std::move(outcome));
}

} // namespace morvane
