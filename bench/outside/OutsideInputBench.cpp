// Every parser of outside input at 1x, 10x and 100x a realistic size, in its ordinary shape
// and in the shapes that cost most (long runs of one character, deep nesting, many keys,
// long lines): the time per byte must stay flat as the input grows.

#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "../support/ReportMarkdown.hpp"
#include "core/claude/compact/CompactAdviceSchema.hpp"
#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "core/claude/install/ClaudeConfigPlan.hpp"
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/claude/narrative/ContextNarrativeSchema.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/claude/summary/ClaudeSummaryParser.hpp"
#include "core/clipboard/LibraryTransferDocument.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "core/files/FileTextCodec.hpp"
#include "core/shared/Error.hpp"
#include "core/watching/ClaudeResponseFileRules.hpp"
#include "core/watching/ClaudeTranscript.hpp"
#include "support/BuildPaths.hpp"

namespace {

using namespace morvane;

std::string fixture(const char *name)
{
    std::ifstream in(std::string(morvane::build::fixturesDirectory()) + "/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string repeated(const std::string &unit, std::size_t times)
{
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// Runs `work` over `input` and reports the bytes read.
template <typename Work> void run(benchmark::State &state, const std::string &input, Work work)
{
    for (auto _ : state) {
        work(input);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["bytes"] = static_cast<double>(input.size());
}

template <typename F> void swallow(F f)
{
    try {
        f();
    } catch (const MorvaneException &) {
    }
}

std::string jsonText(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "\"";
}

// --- hook payloads and the spool --------------------------------------------------------

std::string spoolText(std::size_t lines)
{
    const auto payloads = fixture("claude-code/hook-payloads.ndjson");
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        auto end = payloads.find('\n', start);
        if (end == std::string::npos) {
            start = 0;
            end = payloads.find('\n');
        }
        const auto payload = payloads.substr(start, end - start);
        start = end + 1 < payloads.size() ? end + 1 : 0;
        out += R"({"v":1,"event":"hook","receivedAt":1765650000.25,"pid":42,"bridgeVersion":"1",)"
               R"("truncated":false,"payload":)" +
               jsonText(payload) + "}\n";
    }
    return out;
}

void SpoolReaderAndDecoder(benchmark::State &state)
{
    // 1x: a busy turn's 100 hook lines.
    run(state, spoolText(100 * static_cast<std::size_t>(state.range(0))), [](const auto &text) {
        const auto reading = ClaudeSpoolReader::read(text, Date{});
        benchmark::DoNotOptimize(ClaudeEventDecoder::decode(reading.events, 0));
    });
}
BENCHMARK(SpoolReaderAndDecoder)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void HookPayloadLongCommand(benchmark::State &state)
{
    // One Bash call whose command is a long run of one character (1x: 10 KB).
    const std::string payload =
        R"({"session_id":"s","hook_event_name":"PostToolUse","tool_name":"Bash","tool_input":{"command":")" +
        std::string(10'000 * static_cast<std::size_t>(state.range(0)), 'a') + R"("}})";
    ClaudeRawEvent event;
    event.channel = ClaudeRawEvent::Channel::hook;
    event.payloadJSON = payload;
    run(state, payload, [&](const auto &) {
        benchmark::DoNotOptimize(ClaudeEventDecoder::decode(event, 0));
    });
}
BENCHMARK(HookPayloadLongCommand)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- settings.json and the plans ----------------------------------------------------------

std::string settingsWithKeys(std::size_t permissions)
{
    std::string out = "{\n  \"permissions\": {\n    \"allow\": [\n";
    for (std::size_t i = 0; i < permissions; ++i) {
        out += "      \"Bash(npm run task-" + std::to_string(i) + ":*)\",\n";
    }
    out += "      \"Read(~/.zshrc)\"\n    ]\n  },\n  \"env\": {\n";
    for (std::size_t i = 0; i < permissions / 4; ++i) {
        out += "    \"VARIABLE_" + std::to_string(i) + "\": \"value\",\n";
    }
    out += "    \"LAST\": \"1\"\n  },\n  \"statusLine\": {\"type\": \"command\", \"command\": "
           "\"~/.claude/statusline.sh\"}\n}\n";
    return out;
}

void SettingsInstallPlan(benchmark::State &state)
{
    // 1x: a settings.json of about 4 KB (100 permissions, 25 variables).
    run(state, settingsWithKeys(100 * static_cast<std::size_t>(state.range(0))),
        [](const auto &text) {
            const auto document = ClaudeSettingsJSONParser::parse(text);
            benchmark::DoNotOptimize(ClaudeConfigPlan::install(
                document, {"/s/morvane-bridge", "/s/morvane-statusline.sh",
                           ClaudeToolCoverage::curated, true}));
        });
}
BENCHMARK(SettingsInstallPlan)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void SettingsDeepAndLong(benchmark::State &state)
{
    // Nesting as deep as allowed, around a string of one character repeated (1x: 4 KB).
    const std::size_t depth = ClaudeSettingsJSONParser::maximumDepth - 2;
    const std::string text = "{\"a\":" + std::string(depth, '[') + "\"" +
                             std::string(4'000 * static_cast<std::size_t>(state.range(0)), 'x') +
                             "\"" + std::string(depth, ']') + "}";
    run(state, text, [](const auto &t) {
        benchmark::DoNotOptimize(ClaudeSettingsJSONParser::parse(t));
    });
}
BENCHMARK(SettingsDeepAndLong)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- library import ---------------------------------------------------------------------

void LibraryImport(benchmark::State &state)
{
    // 1x: 100 clips of a few hundred bytes.
    LibraryTransfer::Document document;
    for (std::int64_t i = 0; i < 100 * state.range(0); ++i) {
        ClipboardItem item;
        item.id = Uuid::generate();
        item.rawText = bench::reportMarkdown(300) + std::to_string(i);
        item.normalizedText = item.rawText;
        item.createdAt = item.updatedAt = Date(std::chrono::seconds(1'765'000'000 + i));
        item.contentHash = ClipboardItem::hash(item.rawText);
        document.items.push_back(item);
    }
    run(state, document.encoded(), [](const auto &text) {
        benchmark::DoNotOptimize(LibraryTransfer::Document::decode(text));
    });
}
BENCHMARK(LibraryImport)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- transcripts and answer files ------------------------------------------------------

void TranscriptLastAnswer(benchmark::State &state)
{
    // 1x: the recorded transcript (20 KB) followed by lines without an answer, so that the
    // search walks back through all of them.
    const std::string filler = R"({"type":"user","message":{"content":"more output"}})"
                               "\n";
    const auto text = fixture("claude-code/transcript.jsonl") +
                      repeated(filler, 400 * static_cast<std::size_t>(state.range(0)));
    run(state, text, [](const auto &t) {
        benchmark::DoNotOptimize(ClaudeTranscript::lastAssistantText(t));
    });
}
BENCHMARK(TranscriptLastAnswer)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void TranscriptOneLongLine(benchmark::State &state)
{
    const auto text = R"({"type":"assistant","message":{"content":[{"type":"text","text":")" +
                      std::string(20'000 * static_cast<std::size_t>(state.range(0)), 'a') +
                      "\"}]}}\n";
    run(state, text, [](const auto &t) {
        benchmark::DoNotOptimize(ClaudeTranscript::lastAssistantText(t));
    });
}
BENCHMARK(TranscriptOneLongLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void AnswerFileFullerVersion(benchmark::State &state)
{
    // 1x: a 10 KB answer against a copy of its second half with the white space changed.
    const auto answer = bench::reportMarkdown(10'000 * static_cast<std::size_t>(state.range(0)));
    std::string copy = answer.substr(answer.size() / 2);
    for (auto &c : copy) {
        c = c == '\n' ? ' ' : c;
    }
    run(state, answer, [&](const auto &a) {
        benchmark::DoNotOptimize(ClaudeResponseFileRules::isMoreCompleteVersion(a, copy));
    });
}
BENCHMARK(AnswerFileFullerVersion)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void AnswerFileOneCharacterRun(benchmark::State &state)
{
    // An answer of one letter repeated against a copy of 1,000 of them and another letter.
    const auto n = 10'000 * static_cast<std::size_t>(state.range(0));
    const std::string answer(n, 'a');
    const std::string copy = std::string(1'000, 'a') + "b";
    run(state, answer, [&](const auto &a) {
        benchmark::DoNotOptimize(ClaudeResponseFileRules::isMoreCompleteVersion(a, copy));
    });
}
BENCHMARK(AnswerFileOneCharacterRun)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- the model's answers ----------------------------------------------------------------

ContextNarrativeManifest narrativeManifest()
{
    ContextNarrativeManifest m;
    m.projectPath = "/home/dev/shop";
    for (int i = 0; i < 300; ++i) {
        ContextNarrativeManifest::File file;
        file.path = "/home/dev/shop/src/module" + std::to_string(i % 12) + "/file" +
                    std::to_string(i) + ".cpp";
        m.files.push_back(file);
    }
    m.toolNames = {"Read", "Edit", "Bash"};
    return m;
}

void NarrativeAnswer(benchmark::State &state)
{
    // 1x: an answer of six lines (about 1 KB) naming known and unknown files; more lines at
    // the larger sizes, which the validator reads all of before refusing them.
    std::string lines;
    for (std::int64_t i = 0; i < 6 * state.range(0); ++i) {
        lines += std::string(i == 0 ? "" : ",") + R"({"kind":")" + (i % 2 ? "hasRead" : "groundedIn") +
                 R"(","text":"It read src/module3/file)" + std::to_string(i) +
                 R"(.cpp, `src/module4/file9.cpp` and docs/Missing.md before the change to the cart."})";
    }
    const auto manifest = narrativeManifest();
    run(state, "Here it is:\n```json\n{\"lines\":[" + lines + "]}\n```\n", [&](const auto &text) {
        swallow([&] {
            benchmark::DoNotOptimize(ContextNarrativeValidator::validate(
                ContextNarrativeSchema::parse(text), manifest, "/home/dev"));
        });
    });
}
BENCHMARK(NarrativeAnswer)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void NarrativeTrailingDots(benchmark::State &state)
{
    // A reference followed by 1,000 dots at 1x: each dot once cost a pass over the word.
    const auto manifest = narrativeManifest();
    const auto text = R"({"lines":[{"kind":"hasRead","text":"See src/a.cpp)" +
                      std::string(1'000 * static_cast<std::size_t>(state.range(0)), '.') + "\"}]}";
    run(state, text, [&](const auto &t) {
        swallow([&] {
            benchmark::DoNotOptimize(ContextNarrativeValidator::validate(
                ContextNarrativeSchema::parse(t), manifest, "/home/dev"));
        });
    });
}
BENCHMARK(NarrativeTrailingDots)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void SummaryAnswer(benchmark::State &state)
{
    // The summary object after prose of one long paragraph (1x: 1 KB).
    const auto text = "Here is the summary. " +
                      std::string(1'000 * static_cast<std::size_t>(state.range(0)), 'x') +
                      "\n```json\n{\"goal\":\"Fix the cart.\",\"progress\":\"Found the bug.\","
                      "\"nextStep\":\"Run the tests.\",\"blocker\":null}\n```\n";
    run(state, text, [](const auto &t) { benchmark::DoNotOptimize(ClaudeSummaryParser::parse(t)); });
}
BENCHMARK(SummaryAnswer)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void SummaryAnswerOpenBraces(benchmark::State &state)
{
    // Braces that never close: every one could start the object.
    const auto text = std::string(1'000 * static_cast<std::size_t>(state.range(0)), '{');
    run(state, text, [](const auto &t) { benchmark::DoNotOptimize(ClaudeSummaryParser::parse(t)); });
}
BENCHMARK(SummaryAnswerOpenBraces)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void CompactAnswer(benchmark::State &state)
{
    // 1x: three options (about 500 bytes) after 1 KB of prose.
    const auto text =
        std::string(1'000 * static_cast<std::size_t>(state.range(0)), 'x') +
        R"({"options":[{"strategy":"continueThread","text":"/compact Keep the cart fix.","preserves":["src/cart.ts"]},)"
        R"({"strategy":"keepDecisions","text":"/compact Keep the decisions.","preserves":["Decisions"]},)"
        R"({"strategy":"clearInstead","text":"/rename cart, then /clear.","preserves":[]}]})";
    run(state, text, [](const auto &t) {
        swallow([&] { benchmark::DoNotOptimize(CompactAdviceSchema::parse(t)); });
    });
}
BENCHMARK(CompactAnswer)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void CompactAnswerOpenBraces(benchmark::State &state)
{
    const auto text = std::string(1'000 * static_cast<std::size_t>(state.range(0)), '{');
    run(state, text, [](const auto &t) {
        swallow([&] { benchmark::DoNotOptimize(CompactAdviceSchema::parse(t)); });
    });
}
BENCHMARK(CompactAnswerOpenBraces)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- Markdown and text files ------------------------------------------------------------

void MarkdownToPlainText(benchmark::State &state)
{
    // 1x: a 10 KB report.
    run(state, bench::reportMarkdown(10'000 * static_cast<std::size_t>(state.range(0))),
        [](const auto &text) {
            benchmark::DoNotOptimize(PlainTextRenderer::render(ClaudeResponseParser::parse(text)));
        });
}
BENCHMARK(MarkdownToPlainText)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void MarkdownDeepQuotesAndRuns(benchmark::State &state)
{
    // Quotes nested 50 deep, emphasis markers and backticks in long unmatched runs.
    const auto unit = std::string(50, '>') + " " + std::string(200, '*') + std::string(200, '`') +
                      std::string(200, '_') + " [[[[(((\n";
    run(state, repeated(unit, 15 * static_cast<std::size_t>(state.range(0))), [](const auto &text) {
        benchmark::DoNotOptimize(PlainTextRenderer::render(ClaudeResponseParser::parse(text)));
    });
}
BENCHMARK(MarkdownDeepQuotesAndRuns)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void TextFileDecode(benchmark::State &state)
{
    // 1x: a 100 KB source file with CR LF line ends and some non-ASCII text.
    const auto text = repeated("int caf\u00e9 = 1; // \u2014 r\u00e9sum\u00e9\r\n",
                               3'300 * static_cast<std::size_t>(state.range(0)));
    run(state, text, [](const auto &t) {
        swallow([&] { benchmark::DoNotOptimize(FileTextCodec::decode(t)); });
    });
}
BENCHMARK(TextFileDecode)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
