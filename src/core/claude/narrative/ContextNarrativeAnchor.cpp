/*
 * Turns a session state into a short list of display facts that need no model. components() builds
 * the list in a fixed order, window fill first, and leaves out counts of zero; filesRead()
 * supplies one of those counts by scanning the events. Nothing is cached, so each call reflects
 * the state it is given.
 */
#include "core/claude/narrative/ContextNarrativeAnchor.hpp"

#include <memory>
#include <set>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace morvane::ContextNarrativeAnchor {

namespace {

std::string grouped(std::int64_t value, const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    // Without a usable formatter the plain digits are returned, so a number is shown ungrouped
    // rather than lost.
    if (U_FAILURE(status) || !format) {
        return std::to_string(value);
    }
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string counted(std::size_t count, const std::string &one, const std::string &many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::vector<std::string> components(const ClaudeSessionState &state, const std::string &localeName)
{
    std::vector<std::string> out;
    const icu::Locale locale =
        localeName.empty() ? icu::Locale::getDefault() : icu::Locale(localeName.c_str());
    // A window size below 1 is treated like having no sample. Either branch adds one entry, so the
    // result is never empty. With 80,000 input and 4,210 output tokens, the fill reads 84,210 in
    // an English locale.
    if (!state.contextSamples.empty() && state.contextSamples.back().contextWindowSize >= 1) {
        const auto &sample = state.contextSamples.back();
        out.push_back(grouped(sample.totalInputTokens + sample.totalOutputTokens, locale) + " / " +
                      grouped(sample.contextWindowSize, locale));
    } else {
        out.emplace_back("no context reading yet");
    }
    if (const auto n = state.instructions.size(); n >= 1) {
        out.push_back(counted(n, "instruction file", "instruction files"));
    }
    if (const auto n = filesRead(state); n >= 1) {
        out.push_back(counted(static_cast<std::size_t>(n), "file read", "files read"));
    }
    if (const auto n = state.compactions.size(); n >= 1) {
        out.push_back(counted(n, "compaction", "compactions"));
    }
    return out;
}

std::int64_t filesRead(const ClaudeSessionState &state)
{
    // The set makes repeats count once: reading a.cpp twice and then editing it gives 1.
    std::set<std::string> paths;
    for (const auto &event : state.events) {
        const bool fileKind = event.kind == ClaudeEventKind::fileRead ||
                              event.kind == ClaudeEventKind::fileEdited ||
                              event.kind == ClaudeEventKind::fileWritten;
        if (fileKind && event.payload.path && !event.payload.path->empty()) {
            paths.insert(*event.payload.path);
        }
    }
    return static_cast<std::int64_t>(paths.size());
}

} // namespace morvane::ContextNarrativeAnchor
