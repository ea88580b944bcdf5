#include "FuzzTarget.hpp"

#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/PlainTextRenderer.hpp"

using namespace morvane;

// Markdown (an answer, a copy, a file) to a document and on to plain text.
MORVANE_FUZZ_TARGET(markdown)
{
    PlainTextRenderer::render(ClaudeResponseParser::parse(input));
}
