// Parsing and plain rendering of Markdown documents of 1, 10 and 50 MB, next to the cmark-gfm
// command-line tool on the same file (its parse and HTML output are the floor).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/ReportMarkdown.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/DocumentDirection.hpp"
#include "core/document/DocumentSections.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "support/BuildPaths.hpp"

// POSIX leaves this declaration to the program; it is passed on so that the tool runs with the
// benchmark's own environment.
extern char **environ;

namespace {

// Built on the first call and then shared, so the benchmarks that use it measure the same text.
const std::string &megabyteDocument()
{
    static const std::string text = morvane::bench::reportMarkdown(1'000'000);
    return text;
}

// The project's own documentation (real prose, tables, lists and code), repeated to the size.
std::string documentationMarkdown(std::size_t bytes)
{
    std::string unit;
    for (const char *name : {"/README.md", "/docs/ARCHITECTURE.md", "/docs/PERFORMANCE.md"}) {
        std::ifstream in(std::string(morvane::build::sourceDirectory()) + name, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        unit += contents.str();
        unit += "\n\n";
    }
    std::string out;
    if (unit.size() <= 2) {
        return out;
    }
    // Whole copies are appended until the size is reached, so the result exceeds it by less than
    // one copy; reserving that much avoids reallocation.
    out.reserve(bytes + unit.size());
    while (out.size() < bytes) {
        out += unit;
    }
    return out;
}

// Kind 0 is the generated report, kind 1 the documentation; sizes in megabytes.
const std::string &sizedDocument(int kind, int megabytes)
{
    static std::map<std::pair<int, int>, std::string> texts;
    // Indexing inserts an empty string for a new key, and empty means not built yet. A std::map
    // does not move its entries when others are added, so references returned earlier stay valid.
    auto &text = texts[{kind, megabytes}];
    if (text.empty()) {
        const auto bytes = static_cast<std::size_t>(megabytes) * 1'000'000;
        text = kind == 0 ? morvane::bench::reportMarkdown(bytes) : documentationMarkdown(bytes);
    }
    return text;
}

// The document written once to a temporary file for the command-line tool.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &contents)
    {
        char name[] = "/tmp/morvane-bench-XXXXXX";
        const int fd = mkstemp(name);
        // On failure m_path stays empty, which is how callers learn that there is no file.
        if (fd < 0) {
            return;
        }
        // mkstemp has replaced the X characters in place, so the name can only be copied after the
        // call.
        m_path = name;
        const char *data = contents.data();
        std::size_t left = contents.size();
        // write may accept fewer bytes than it was offered, so the pointer and the remainder
        // advance by what was really taken.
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
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // file under the other.
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

const std::string cmarkTool = "/usr/bin/cmark-gfm";

// Runs the tool on one file with the options and extensions the parser uses, its output
// thrown away. Returns false when it could not run or failed.
bool runCmarkTool(const std::string &path, double *cpuSeconds = nullptr)
{
    std::vector<std::string> arguments{cmarkTool, "--sourcepos",   "--smart", "-e",       "table",
                                       "-e",      "strikethrough", "-e",      "tasklist", path};
    // These pointers refer to the characters inside the strings of arguments, so that vector must
    // stay alive and unchanged until posix_spawn has returned.
    std::vector<char *> argv;
    for (auto &argument : arguments) {
        argv.push_back(argument.data());
    }
    // The argument list ends at a null pointer, as exec requires.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens /dev/null as the child's standard output, so the HTML costs no terminal or pipe
    // traffic. The parent's own output is untouched.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, cmarkTool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno, so anything but zero
    // means that no child was started and there is nothing to wait for.
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in the usage of this one run, where RUSAGE_CHILDREN would
    // give the sum over all children waited for so far.
    if (wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    // User plus system time in seconds: 1 s and 250,000 µs come out as 1.25. It is written before
    // the exit status is judged, so a failed run sets it as well.
    if (cpuSeconds != nullptr) {
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // A tool killed by a signal has no exit code, so WIFEXITED must hold before the code is read.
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
// Wall time, to match the tool's benchmark below, whose work happens in another process.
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
    // Parsed once outside the loop, so the figure holds only the sectioning, the sectioned
    // rendering and the direction.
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
    // Checked before the loop, so a machine without the tool reports a skipped benchmark rather
    // than a misleading time.
    if (file.path().empty() || access(cmarkTool.c_str(), X_OK) != 0) {
        state.SkipWithError("cmark-gfm command-line tool not available");
        return;
    }
    for (auto _ : state) {
        if (!runCmarkTool(file.path())) {
            state.SkipWithError("cmark-gfm failed");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabyteDocument().size()));
}
// The child's CPU time is not part of this process's, so only wall time shows what the tool costs.
// It includes starting the process and reading the file.
BENCHMARK(CmarkGfmTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool's start-up alone, to read the figure above without it.
void CmarkGfmToolEmptyFile(benchmark::State &state)
{
    // With empty contents the write loop does not run, but the file exists and the tool opens it
    // as usual.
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

// CPU time of all threads of this process so far. RUSAGE_SELF leaves out child processes, so the
// tool's runs do not leak into our side; callers take the difference of two readings.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Parse plus plain render and the tool on the same file, one after the other in every
// iteration, so that both see the same load. The counters give each side's wall and CPU
// time per iteration and their ratios; the benchmark's own time is the pair's.
void ParseAndPlainAgainstTool(benchmark::State &state)
{
    const auto &text = sizedDocument(static_cast<int>(state.range(0)),
                                     static_cast<int>(state.range(1)));
    const TemporaryFile file(text);
    if (text.empty() || file.path().empty() || access(cmarkTool.c_str(), X_OK) != 0) {
        state.SkipWithError("document or cmark-gfm command-line tool not available");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double oursWall = 0;
    double oursCpu = 0;
    double toolWall = 0;
    double toolCpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        {
            // The inner block ends the document's life before the clocks are read, so freeing it
            // counts towards our side, just as the tool's time includes its own exit.
            const auto document = morvane::ClaudeResponseParser::parse(text);
            benchmark::DoNotOptimize(morvane::PlainTextRenderer::render(document));
        }
        oursCpu += processCpuSeconds() - cpuStart;
        // One reading serves as the end of our side and the start of the tool's, so no time falls
        // between the two.
        const auto middle = Clock::now();
        double cpu = 0;
        if (!runCmarkTool(file.path(), &cpu)) {
            state.SkipWithError("cmark-gfm failed");
            break;
        }
        toolCpu += cpu;
        oursWall += std::chrono::duration<double>(middle - start).count();
        toolWall += std::chrono::duration<double>(Clock::now() - middle).count();
    }
    // The iteration count can be zero when the run was skipped at once; the floor of one keeps the
    // divisions below defined.
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Total seconds to milliseconds per iteration: 0.6 s over 20 iterations gives 30.
    state.counters["ours_ms"] = oursWall / n * 1e3;
    state.counters["tool_ms"] = toolWall / n * 1e3;
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["tool_cpu_ms"] = toolCpu / n * 1e3;
    // Below 1 means our side took less time: 30 ms against 40 ms gives 0.75. Zero stands for no
    // tool time measured.
    state.counters["ratio"] = toolWall > 0 ? oursWall / toolWall : 0;
    state.counters["cpu_ratio"] = toolCpu > 0 ? oursCpu / toolCpu : 0;
    state.SetLabel(state.range(0) == 0 ? "report" : "documentation");
}
// Two kinds times three sizes make six runs; the order of the lists must match range(0) and
// range(1) above.
BENCHMARK(ParseAndPlainAgainstTool)
    ->ArgsProduct({{0, 1}, {1, 10, 50}})
    ->ArgNames({"kind", "MB"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
