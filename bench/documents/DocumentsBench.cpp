// Parsing and plain rendering of a 1 MB Markdown document, next to the cmark-gfm
// command-line tool on the same file (its parse and HTML output are the floor).

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/DocumentDirection.hpp"
#include "core/document/DocumentSections.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "../support/ReportMarkdown.hpp"

extern char **environ;

namespace {

const std::string &megabyteDocument()
{
    static const std::string text = morvane::bench::reportMarkdown(1'000'000);
    return text;
}

// The document written once to a temporary file for the command-line tool.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &contents)
    {
        char name[] = "/tmp/morvane-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) {
            return;
        }
        m_path = name;
        const char *data = contents.data();
        std::size_t left = contents.size();
        while (left > 0) {
            const ssize_t written = write(fd, data, left);
            if (written <= 0) {
                break;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        close(fd);
    }
    ~TemporaryFile()
    {
        if (!m_path.empty()) {
            unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

const std::string cmarkTool = "/usr/bin/cmark-gfm";

// Runs the tool on one file with the options and extensions the parser uses, its output
// thrown away. Returns false when it could not run or failed.
bool runCmarkTool(const std::string &path)
{
    std::vector<std::string> arguments{cmarkTool, "--sourcepos",   "--smart", "-e",       "table",
                                       "-e",      "strikethrough", "-e",      "tasklist", path};
    std::vector<char *> argv;
    for (auto &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, cmarkTool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ParseAndRenderPlainText(benchmark::State &state)
{
    const auto &text = megabyteDocument();
    for (auto _ : state) {
        const auto document = morvane::ClaudeResponseParser::parse(text);
        benchmark::DoNotOptimize(morvane::PlainTextRenderer::render(document));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseAndRenderPlainText)->Unit(benchmark::kMillisecond)->UseRealTime();

void Parse(benchmark::State &state)
{
    const auto &text = megabyteDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::ClaudeResponseParser::parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Parse)->Unit(benchmark::kMillisecond)->UseRealTime();

void SectionsAndDirection(benchmark::State &state)
{
    const auto document = morvane::ClaudeResponseParser::parse(megabyteDocument());
    for (auto _ : state) {
        const auto sections = morvane::DocumentSections::sections(document);
        benchmark::DoNotOptimize(morvane::PlainTextRenderer::sectioned(document, sections));
        benchmark::DoNotOptimize(morvane::DocumentDirection::documentDirection(document));
    }
}
BENCHMARK(SectionsAndDirection)->Unit(benchmark::kMillisecond)->UseRealTime();

void CmarkGfmTool(benchmark::State &state)
{
    const TemporaryFile file(megabyteDocument());
    if (file.path().empty() || access(cmarkTool.c_str(), X_OK) != 0) {
        state.SkipWithError("cmark-gfm command-line tool not available");
        return;
    }
    for (auto _ : state) {
        if (!runCmarkTool(file.path())) {
            state.SkipWithError("cmark-gfm failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabyteDocument().size()));
}
BENCHMARK(CmarkGfmTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool's start-up alone, to read the figure above without it.
void CmarkGfmToolEmptyFile(benchmark::State &state)
{
    const TemporaryFile file("");
    if (file.path().empty() || access(cmarkTool.c_str(), X_OK) != 0) {
        state.SkipWithError("cmark-gfm command-line tool not available");
        return;
    }
    for (auto _ : state) {
        if (!runCmarkTool(file.path())) {
            state.SkipWithError("cmark-gfm failed");
            break;
        }
    }
}
BENCHMARK(CmarkGfmToolEmptyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
