#include "FuzzTarget.hpp"

#include "core/watching/ClaudeTranscript.hpp"

using namespace morvane;

// The tail of a transcript: JSON lines, the last answer searched from the end.
MORVANE_FUZZ_TARGET(transcript)
{
    ClaudeTranscript::lastAssistantText(input);
}
