/*
 * Tests a scalar's ICU general category, as a one-bit mask, against a set of categories; ASCII is
 * settled by plain comparisons without a lookup.
 */
#include "core/text/ScalarProperties.hpp"

#include <unicode/uchar.h>

namespace morvane::text {
namespace {

bool inCategories(char32_t c, uint32_t mask)
{
    return (U_MASK(u_charType(static_cast<UChar32>(c))) & mask) != 0;
}

} // namespace

bool isMark(char32_t c)
{
    // ASCII has no marks, so everything below 0x80 is false.
    return c >= 0x80 && inCategories(c, U_GC_M_MASK);
}

bool isNumberCategory(char32_t c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return inCategories(c, U_GC_N_MASK);
}

bool isControlOrFormat(char32_t c)
{
    if (c < 0x80) {
        return c < 0x20 || c == 0x7F;
    }
    return inCategories(c, U_GC_CC_MASK | U_GC_CF_MASK);
}

} // namespace morvane::text
