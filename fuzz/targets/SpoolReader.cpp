#include "FuzzTarget.hpp"

#include "core/claude/ingest/ClaudeSpoolReader.hpp"

using namespace morvane;

// A spool file or a connection's text: envelope lines as the bridge writes them.
MORVANE_FUZZ_TARGET(spool_reader)
{
    ClaudeSpoolReader::read(input, Date(std::chrono::seconds(1'765'000'000)));
}
