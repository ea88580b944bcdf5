#include "core/search/ByteSearch.hpp"

#include <string.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane::search {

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
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    // Both loads of a block stay inside the haystack: the last one ends at i + k - 1 + 16.
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i blockFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i blockLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(first, blockFirst), _mm_cmpeq_epi8(last, blockLast))));
        // Bits in ascending order: the first match of the block is the first one found.
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(s + i + bit + 1, needle.data() + 1, k - 2) == 0) {
                return i + bit;
            }
            mask &= mask - 1;
        }
    }
#endif
    // What the blocks did not cover: candidate starts from i onwards.
    const void *found = ::memmem(s + i, n - i, needle.data(), k);
    return found == nullptr ? none : static_cast<std::size_t>(static_cast<const char *>(found) - s);
}

} // namespace morvane::search
