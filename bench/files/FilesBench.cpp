/*
 * Times opening, decoding and saving text files of 8 MiB, and highlighting 10,000 lines of code.
 * The file benchmarks build text of an exact size, write it to a temporary file that lives as long
 * as the benchmark function, and then call the reader or writer in the loop. Variants differ in
 * line ending, in the accented text and in the file name's extension, which decides whether the
 * content classifier takes part.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/files/FileTextCodec.hpp"
#include "core/files/FileWriter.hpp"
#include "core/files/TextFileReader.hpp"
#include "core/rendering/SyntaxHighlighter.hpp"

namespace {

using namespace morvane;

// Text of exactly `size` bytes built from repeated lines with the given ending; `accent`
// puts a non-ASCII character in every line.
std::string textOfSize(std::size_t size, std::string_view ending, std::string_view accent)
{
    std::string line = "The quick brown fox jumps over the lazy dog ";
    line += accent;
    line += ending;
    std::string out;
    out.reserve(size);
    // Adds only whole lines, so neither a line ending nor a multi-byte character is ever cut. The
    // rest is filled with x: 8 MiB of 50-byte lines is 167,772 lines and 8 bytes of filling.
    while (out.size() + line.size() <= size) {
        out += line;
    }
    out.append(size - out.size(), 'x');
    return out;
}

// Owns a file in the temporary folder and removes it on destruction. The process id in the name
// keeps two simultaneous runs apart, and the given name comes last so that its extension survives.
class BenchFile {
public:
    BenchFile(const std::string &name, const std::string &bytes)
        : m_path(std::filesystem::temp_directory_path() /
                 ("morvane-bench-" + std::to_string(::getpid()) + "-" + name))
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone reads it.
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~BenchFile() { std::filesystem::remove(m_path); }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

constexpr std::size_t eightMiB = 8 * 1024 * 1024;

// Reading at the size limit: check, read, decode, re-encode check, fingerprint. The .md
// name keeps the content classifier out of the figure.
void OpenAndDecode8MiB(benchmark::State &state, std::string_view ending, std::string_view accent)
{
    const BenchFile file("open.md", textOfSize(eightMiB, ending, accent));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextFileReader::read(file.path()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * eightMiB));
}
BENCHMARK_CAPTURE(OpenAndDecode8MiB, utf8_lf, "\n", "caf\u00E9")->Unit(benchmark::kMillisecond);
// The extra byte per line means fewer lines in the same size: 164,482 instead of 167,772.
BENCHMARK_CAPTURE(OpenAndDecode8MiB, utf8_crlf, "\r\n", "caf\u00E9")->Unit(benchmark::kMillisecond);
// Invalid UTF-8: the worst accepted case, decoded twice.
BENCHMARK_CAPTURE(OpenAndDecode8MiB, latin1_lf, "\n", "caf\xE9")->Unit(benchmark::kMillisecond);

// The whole open of a file whose name says nothing: the content classifier judges it.
void OpenAndClassify8MiB(benchmark::State &state)
{
    const BenchFile file("open.txt", textOfSize(eightMiB, "\n", "caf\u00E9"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextFileReader::read(file.path()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * eightMiB));
}
BENCHMARK(OpenAndClassify8MiB)->Unit(benchmark::kMillisecond);

void Decode8MiB(benchmark::State &state)
{
    // Held in memory, so unlike the open benchmarks this one has no file access in its figure.
    const std::string bytes = textOfSize(eightMiB, "\n", "caf\u00E9");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileTextCodec::decode(bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * eightMiB));
}
BENCHMARK(Decode8MiB)->Unit(benchmark::kMillisecond);

void SaveEdited8MiB(benchmark::State &state)
{
    const BenchFile file("save.md", textOfSize(eightMiB, "\r\n", "caf\u00E9"));
    // Loaded through the reader, so the save starts from the same TextFile that an opened file
    // would give.
    TextFile text = TextFileReader::read(file.path());
    // The edit is made once, before timing, so the text does not grow by a line per iteration. The
    // byte count below leaves these few bytes out.
    text.buffer += "edited\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileWriter::writeSynchronously(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * eightMiB));
}
BENCHMARK(SaveEdited8MiB)->Unit(benchmark::kMillisecond);

std::string codeLines(std::size_t count, std::string_view accent)
{
    const std::string lines[] = {
        "func load(_ id: UUID) async throws -> Document? { // fetch from the store\n",
        "    let value = try await store.value(for: id, limit: 1_000, ratio: 0.75)\n",
        "    guard let text = value?.text else { return nil } /* no body */\n",
        "    print(\"loaded \\(id) with \\\"quotes\\\"\", Date())\n",
        "    return Document(text: text, title: \"Caf\u00E9 ",
    };
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const auto &line = lines[i % std::size(lines)];
        out += line;
        // The fifth line is left open inside a string literal, and this closes it after the
        // accent. With 10,000 lines that happens 2,000 times, at i = 4, 9, 14 and so on, so the
        // accent sits within a string.
        if (i % std::size(lines) == std::size(lines) - 1) {
            out += accent;
            out += "\")\n";
        }
    }
    return out;
}

void Highlight10000Lines(benchmark::State &state, const char *language, std::string_view accent)
{
    const std::string code = codeLines(10'000, accent);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SyntaxHighlighter::spans(code, std::string_view(language)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * code.size()));
}
BENCHMARK_CAPTURE(Highlight10000Lines, swift_ascii, "swift", "")->Unit(benchmark::kMillisecond);
// The emoji and Hebrew letters take several bytes each, so positions counted in bytes and in
// characters drift apart along the text.
BENCHMARK_CAPTURE(Highlight10000Lines, swift_unicode, "swift", "\U0001F600 \u05E9\u05DC")
    ->Unit(benchmark::kMillisecond);
// Runs on the same Swift-like lines, which start with a letter or a space and so with neither a
// plus nor a minus.
BENCHMARK_CAPTURE(Highlight10000Lines, diff, "diff", "")->Unit(benchmark::kMillisecond);

} // namespace
