#include "FuzzTarget.hpp"

#include "core/claude/summary/ClaudeSummaryParser.hpp"

using namespace morvane;

// The model's answer to a session summary request.
MORVANE_FUZZ_TARGET(summary_answer)
{
    ClaudeSummaryParser::parse(input);
    ClaudeSummaryParser::isOneSentence(input);
}
