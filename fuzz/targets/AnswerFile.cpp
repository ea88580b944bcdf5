#include "FuzzTarget.hpp"

#include "core/watching/ClaudeResponseFileRules.hpp"

using namespace morvane;

// An answer file's text against a copy (split at the first NUL), and its path.
MORVANE_FUZZ_TARGET(answer_file)
{
    const auto [candidate, copy] = fuzz::split(input);
    ClaudeResponseFileRules::isMoreCompleteVersion(candidate, copy);
    ClaudeResponseFileRules::matchesResponsePath(candidate);
}
