/*
 * Converts between envelope lines and raw events in both directions. read() cuts text into lines
 * and hands each non-blank one to parse(), which repairs the encoding, parses the JSON, takes the
 * payload and fills the other fields through the small value readers. Once the envelope is known
 * to be an object, only its payload can cost the line its event; the other keys fall back to a
 * default or stay absent. line() writes the keys that parse() looks up, so the two must change
 * together.
 */
#include "core/claude/ingest/ClaudeSpoolReader.hpp"

#include <chrono>

#include "core/codable/Codable.hpp"
#include "core/codable/JSONValues.hpp"
#include "core/shared/Numbers.hpp"
#include "core/text/Text.hpp"
#include "core/text/Utf8.hpp"

namespace morvane::ClaudeSpoolReader {
namespace {

const ClaudeJSONValue *member(const ClaudeJSONValue &object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

Reading read(std::string_view text, Date now)
{
    Reading reading;
    std::size_t start = 0;
    // With `<=`, text ending in a line feed gives one last empty piece, which is skipped. Without
    // a final line feed, as in "a", `end` becomes 1 and `start` 2, which stops the loop.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const auto piece = text::trimmed(text.substr(start, end - start));
        if (!piece.empty()) {
            if (auto event = parse(piece, now)) {
                reading.events.push_back(std::move(*event));
            } else {
                ++reading.failedLines;
            }
        }
        start = end + 1;
    }
    return reading;
}

std::optional<ClaudeRawEvent> parse(std::string_view line, Date now)
{
    line = text::trimmed(line);
    if (line.empty()) {
        return std::nullopt;
    }
    // Bytes that are not UTF-8 become U+FFFD rather than costing the whole line.
    std::string repaired;
    if (!text::isValidUtf8(line)) {
        repaired = text::replacingInvalidUtf8(line);
        // `line` now views `repaired`, which is declared outside this block so that it outlives
        // the parsing below.
        line = repaired;
    }
    // The envelope adds one level above its payload.
    const auto envelope = parseClaudeJSON(line, claudeJSONMaxDepth + 1);
    if (!envelope || !envelope->is_object()) {
        return std::nullopt;
    }
    const auto *payloadValue = member(*envelope, "payload");
    auto payload = payloadString(payloadValue);
    if (!payload) {
        return std::nullopt;
    }
    // A payload handed on as text would be refused only by the decoder; refuse it here, as
    // the same payload given as an object is.
    if (payloadValue->is_string() && codable::nestingDepth(*payload) > claudeJSONMaxDepth) {
        return std::nullopt;
    }

    ClaudeRawEvent event;
    event.payloadJSON = std::move(*payload);
    event.receivedAt = now;
    if (const auto seconds = doubleValue(member(*envelope, "receivedAt"))) {
        // `receivedAt` already holds `now`, so a missing, unreadable or unconvertible time leaves
        // that in place.
        if (const auto date = dateFromSeconds1970(*seconds)) {
            event.receivedAt = *date;
        }
    }
    const auto *channel = member(*envelope, "event");
    // A value that is not text counts as no word and gives `unknown`. The view points into
    // `envelope`, which lives until the function returns.
    event.channel = ClaudeRawEvent::channelFromWireValue(
        channel != nullptr && channel->is_string()
            ? std::optional<std::string_view>(channel->get_ref<const std::string &>())
            : std::nullopt);
    event.pid = integer(member(*envelope, "pid"));
    event.bridgeVersion = string(member(*envelope, "bridgeVersion"));
    event.truncated = boolean(member(*envelope, "truncated")).value_or(false);
    return event;
}

std::string line(const ClaudeRawEvent &event)
{
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(event.receivedAt.time_since_epoch())
            .count();
    const auto whole = nanoseconds / 1'000'000'000;
    auto fraction = nanoseconds % 1'000'000'000;
    std::string seconds;
    // Division rounds toward zero, so for -0.5 s `whole` is 0 and the sign has to be added by
    // hand, while for -1.5 s it is -1 and carries the sign itself. Negating the fraction then
    // gives "-0.500000000" and "-1.500000000".
    if (nanoseconds < 0 && fraction != 0) {
        seconds = (whole == 0 ? "-" : "") + std::to_string(whole);
        fraction = -fraction;
    } else {
        seconds = std::to_string(whole);
    }
    auto digits = std::to_string(fraction);
    // Padded on the left to nine digits: 5 nanoseconds must read ".000000005", not ".5".
    seconds += "." + std::string(9 - digits.size(), '0') + digits;

    const char *channel = "unknown";
    if (event.channel == ClaudeRawEvent::Channel::hook) {
        channel = "hook";
    } else if (event.channel == ClaudeRawEvent::Channel::statusLine) {
        channel = "statusline";
    }
    const auto text = [](const std::string &value) {
        // The default error handler of dump() throws on invalid UTF-8; this one writes U+FFFD
        // instead. dump() also escapes line feeds, which keeps the envelope on one line.
        return ClaudeJSONValue(value).dump(-1, ' ', false,
                                           ClaudeJSONValue::error_handler_t::replace);
    };
    std::string out = R"({"v":1,"event":")";
    out += channel;
    out += R"(","receivedAt":)" + seconds;
    if (event.pid) {
        out += R"(,"pid":)" + std::to_string(*event.pid);
    }
    if (event.bridgeVersion) {
        out += R"(,"bridgeVersion":)" + text(*event.bridgeVersion);
    }
    out += event.truncated ? R"(,"truncated":true)" : R"(,"truncated":false)";
    // Written as a JSON text even when it holds an object, so payloadString() takes its string
    // branch on reading and does not serialise it again.
    out += R"(,"payload":)" + text(event.payloadJSON) + "}\n";
    return out;
}

std::optional<std::string> payloadString(const ClaudeJSONValue *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_object()) {
        // Rebuilt from the parsed object, so keys come out sorted and the spacing of the incoming
        // text is lost.
        return value->dump(-1, ' ', false, ClaudeJSONValue::error_handler_t::replace);
    }
    return std::nullopt;
}

std::optional<double> doubleValue(const ClaudeJSONValue *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    return JSONValues::number(*value, JSONValues::NumberTexts::finite);
}

std::optional<std::int64_t> integer(const ClaudeJSONValue *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    return JSONValues::integer(*value, JSONValues::NumberRule::truncate,
                               JSONValues::IntegerTexts::whole);
}

std::optional<std::string> string(const ClaudeJSONValue *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    return JSONValues::text(*value);
}

std::optional<bool> boolean(const ClaudeJSONValue *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    // is_number_integer() is true for unsigned values too, so this test comes first and leaves the
    // signed ones to the next.
    if (value->is_number_unsigned()) {
        return value->get<std::uint64_t>() != 0;
    }
    if (value->is_number_integer()) {
        return value->get<std::int64_t>() != 0;
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // 1.0 gives true and 0.0 false, but 0.5 is neither and gives nothing.
        if (!numbers::exactInteger<std::int64_t>(number)) {
            return std::nullopt;
        }
        return number != 0;
    }
    if (value->is_string()) {
        const auto word = text::lowercased(value->get_ref<const std::string &>());
        if (word == "true" || word == "1" || word == "yes") {
            return true;
        }
        if (word == "false" || word == "0" || word == "no") {
            return false;
        }
    }
    return std::nullopt;
}

} // namespace morvane::ClaudeSpoolReader
