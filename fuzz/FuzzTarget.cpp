/*
 * Cuts one input into two views of the same bytes, leaving out the NUL between them.
 */
#include "FuzzTarget.hpp"

#include <utility>

namespace morvane::fuzz {

std::pair<std::string_view, std::string_view> split(std::string_view input)
{
    const auto nul = input.find('\0');
    if (nul == std::string_view::npos) {
        return {input, {}};
    }
    return {input.substr(0, nul), input.substr(nul + 1)};
}

} // namespace morvane::fuzz
