#include "core/search/ByteSearch.hpp"

#include <string.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane::search {

bool containsBytes(std::string_view haystack, std::string_view needle)
{
    const std::size_t n = haystack.size();
    const std::size_t k = needle.size();
    if (k == 0) {
        return true;
    }
    if (k > n) {
        return false;
    }
    const char *s = haystack.data();
    if (k == 1) {
        return std::memchr(s, needle[0], n) != nullptr;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    // Both loads of a block stay inside the haystack: the last one ends at i + k - 1 + 16.
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i blockFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i blockLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(first, blockFirst), _mm_cmpeq_epi8(last, blockLast))));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (std::memcmp(s + i + bit + 1, needle.data() + 1, k - 2) == 0) {
                return true;
            }
            mask &= mask - 1;
        }
    }
#endif
    // What the blocks did not cover: candidate starts from i onwards.
    return ::memmem(s + i, n - i, needle.data(), k) != nullptr;
}

} // namespace morvane::search
