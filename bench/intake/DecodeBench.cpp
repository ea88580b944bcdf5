/*
 * Times the two steps that turn incoming text into events: reading envelope lines into raw events,
 * and decoding raw events. Both work from recorded payloads that are loaded from the fixture files
 * once and then shared. The decoding benchmark takes them as they are, while the reading benchmark
 * first wraps them in envelopes, repeated to the wanted number of lines.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "support/BuildPaths.hpp"

namespace {

using namespace morvane;

// Returns the non-empty lines of one file, as each line holds one JSON payload. A file that cannot
// be opened gives an empty list.
std::vector<std::string> fixtureLines(const std::string &name)
{
    std::ifstream in(std::string(morvane::build::fixturesDirectory()) + "/claude-code/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Every recorded payload once: 14 hook payloads and 3 status-line samples.
const std::vector<ClaudeRawEvent> &fixtureRawEvents()
{
    static const std::vector<ClaudeRawEvent> events = [] {
        std::vector<ClaudeRawEvent> out;
        const auto add = [&](const std::string &file, ClaudeRawEvent::Channel channel) {
            // The reference is not const so that each line can be moved into its event instead of
            // copied; the list is a temporary that lives until the loop ends.
            for (auto &line : fixtureLines(file)) {
                ClaudeRawEvent event;
                event.receivedAt = *dateFromSeconds1970(1'700'000'000.25);
                event.channel = channel;
                event.payloadJSON = std::move(line);
                out.push_back(std::move(event));
            }
        };
        add("hook-payloads.ndjson", ClaudeRawEvent::Channel::hook);
        add("hook-payloads-interactive.ndjson", ClaudeRawEvent::Channel::hook);
        add("statusline-payloads.ndjson", ClaudeRawEvent::Channel::statusLine);
        return out;
    }();
    return events;
}

// Envelope lines as the bridge writes them, cycling through the recorded payloads.
std::string envelopeText(std::size_t lines)
{
    const auto &payloads = fixtureRawEvents();
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        // Needs at least one loaded payload, since the index is taken modulo their number. With 17
        // of them, 1,000 lines are 58 full rounds and the first 14 payloads again.
        const auto &payload = payloads[i % payloads.size()];
        // The payload goes in as text, so its quotes are escaped within the outer JSON, and the
        // reader has to undo that layer.
        const Json envelope = Json::object({
            {"v", 1},
            {"event", payload.channel == ClaudeRawEvent::Channel::hook ? "hook" : "statusline"},
            {"receivedAt", 1'700'000'000.25},
            {"pid", 4242},
            {"bridgeVersion", "1"},
            {"truncated", false},
            {"payload", payload.payloadJSON},
        });
        text += envelope.dump();
        // The newline is what separates one envelope from the next in the joined text.
        text += '\n';
    }
    return text;
}

// Decoding the recorded payloads, a batch of all 17 at a time.
void BM_DecodeFixturePayloads(benchmark::State &state)
{
    const auto &rawEvents = fixtureRawEvents();
    std::int64_t sequence = 0;
    for (auto _ : state) {
        auto decoded = ClaudeEventDecoder::decode(rawEvents, sequence);
        // Feeds the end of one batch into the next, so the numbers run on as they would over a
        // continuing stream instead of restarting.
        sequence = decoded.nextSequence;
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rawEvents.size()));
    state.SetLabel("events");
}
BENCHMARK(BM_DecodeFixturePayloads);

// Reading envelope lines (socket or spool text) into raw events.
void BM_ReadEnvelopeLines(benchmark::State &state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const auto text = envelopeText(lines);
    // Taken once, so that reading the clock is not measured and the iterations all get the same
    // input.
    const auto now = Clock::now();
    for (auto _ : state) {
        auto reading = ClaudeSpoolReader::read(text, now);
        benchmark::DoNotOptimize(reading);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel("lines");
}
BENCHMARK(BM_ReadEnvelopeLines)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
