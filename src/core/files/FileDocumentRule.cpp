/*
 * Hashes cache keys from a bounded sample of the text and picks the mode a file opens in. Long
 * texts that differ only between the sampled runs get the same hash; CacheKeyEqual, which compares
 * whole buffers, tells them apart.
 */
#include "core/files/FileDocumentRule.hpp"

#include <functional>

namespace morvane::FileDocumentRule {

std::size_t CacheKeyHash::operator()(const CacheKeyView &key) const noexcept
{
    const std::string_view text = key.buffer;
    std::size_t seed = std::hash<Uuid>{}(key.id) ^ std::hash<std::size_t>{}(text.size());
    const auto mix = [&seed](std::string_view part) {
        seed ^= std::hash<std::string_view>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                (seed >> 2);
    };
    // A short text whole; a long one by its two ends and 32 runs of 64 bytes between them.
    constexpr std::size_t end = 1024;
    constexpr std::size_t runs = 32;
    constexpr std::size_t run = 64;
    if (text.size() <= 4 * end) {
        mix(text);
        return seed;
    }
    mix(text.substr(0, end));
    mix(text.substr(text.size() - end));
    // Cannot wrap below zero, as the text is longer than 4096 bytes here. 4097 bytes give (4097 -
    // 2048 - 64) / 32 = 62, so neighbouring runs overlap by two bytes.
    const std::size_t step = (text.size() - 2 * end - run) / runs;
    for (std::size_t i = 0; i < runs; ++i) {
        mix(text.substr(end + i * step, run));
    }
    return seed;
}

bool opensRendered(ContentFormat format)
{
    return format == ContentFormat::markdown || format == ContentFormat::claudeResponse;
}

DisplayMode defaultDisplayMode(const TextFile &file)
{
    return opensRendered(file.format) ? DisplayMode::document : DisplayMode::text;
}

} // namespace morvane::FileDocumentRule
