#include "core/search/ByteSearch.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVANE_WIDE_BLOCKS 1
#endif

namespace morvane::search {

namespace {

// Whether the needle's bytes [from, k) stand at `at`. Most needles are words, and most
// places that pass the block test differ within a byte or two.
// Inlined into the block loops, so that their registers stay put.
[[gnu::always_inline]] inline bool restAgrees(const char *at, std::string_view needle,
                                              std::size_t from)
{
    const std::size_t k = needle.size();
    for (std::size_t j = from; j < k; ++j) {
        if (at[j] != needle[j]) {
            return false;
        }
    }
    return true;
}

#if defined(MORVANE_WIDE_BLOCKS)
// The block test of findBytes below, thirty-two starts at a time, for processors that
// have the wider registers (nearly every one in use; the program is built for those
// without). Returns the first match among the starts it covered, or npos with `i` at
// the first start it did not cover.
__attribute__((target("avx2"))) std::size_t
findInWideBlocks(const char *s, std::size_t n, std::string_view needle, std::size_t &i)
{
    const std::size_t k = needle.size();
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i second = _mm256_set1_epi8(needle[1]);
    const __m256i last = _mm256_set1_epi8(needle[k - 1]);
    for (; i + k - 1 + 32 <= n; i += 32) {
        const auto *at = reinterpret_cast<const __m256i *>(s + i);
        const __m256i blockFirst = _mm256_loadu_si256(at);
        const __m256i blockSecond =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 1));
        const __m256i blockLast =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + k - 1));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(first, blockFirst),
                                              _mm256_cmpeq_epi8(second, blockSecond)),
                             _mm256_cmpeq_epi8(last, blockLast))));
        while (mask != 0) {
            const auto bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (restAgrees(s + i + bit, needle, 2)) {
                return i + bit;
            }
            mask &= mask - 1;
        }
    }
    return std::string_view::npos;
}

bool hasWideBlocks()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

} // namespace

std::size_t findBytes(std::string_view haystack, std::string_view needle, std::size_t from)
{
    constexpr auto none = std::string_view::npos;
    const std::size_t n = haystack.size();
    const std::size_t k = needle.size();
    if (from > n) {
        return none;
    }
    if (k == 0) {
        return from;
    }
    if (k > n - from) {
        return none;
    }
    const char *s = haystack.data();
    if (k == 1) {
        const void *found = std::memchr(s + from, needle[0], n - from);
        return found == nullptr ? none
                                : static_cast<std::size_t>(static_cast<const char *>(found) - s);
    }
    std::size_t i = from;
#if defined(MORVANE_WIDE_BLOCKS)
    if (i + k - 1 + 32 <= n && hasWideBlocks()) {
        if (const auto found = findInWideBlocks(s, n, needle, i); found != none) {
            return found;
        }
    }
#endif
#if defined(__SSE2__)
    // The first, second and last bytes of the needle, sixteen starts at a time: in text,
    // the first and last bytes alone agree often ("t…e").
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i second = _mm_set1_epi8(needle[1]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    // Every load of a block stays inside the haystack: the last one ends at i + k - 1 + 16.
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i blockFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i blockSecond = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 1));
        const __m128i blockLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(first, blockFirst), _mm_cmpeq_epi8(second, blockSecond)),
            _mm_cmpeq_epi8(last, blockLast))));
        // Bits in ascending order: the first match of the block is the first one found.
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (restAgrees(s + i + bit, needle, 2)) {
                return i + bit;
            }
            mask &= mask - 1;
        }
    }
#endif
    // What the blocks did not cover (fewer than sixteen starts, or the whole of a short
    // haystack such as a title): each place of the first byte is tried.
    const std::size_t lastStart = n - k;
    while (i <= lastStart) {
        const void *found = std::memchr(s + i, needle[0], lastStart - i + 1);
        if (found == nullptr) {
            return none;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char *>(found) - s);
        if (restAgrees(s + at, needle, 1)) {
            return at;
        }
        i = at + 1;
    }
    return none;
}

} // namespace morvane::search
