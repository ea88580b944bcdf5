#include "FuzzTarget.hpp"

#include <cstdlib>

#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/PlainTextRenderer.hpp"

using namespace morvane;

// Markdown (an answer, a copy, a file) to a document and on to plain text. Parsed a piece at
// a time, cut wherever the parser allows, the text must read as it does whole.
MORVANE_FUZZ_TARGET(markdown)
{
    PlainTextRenderer::render(ClaudeResponseParser::parse(input));
    if (ClaudeResponseParser::parseInPieces(input, 0) !=
        ClaudeResponseParser::parseInPieces(input, input.size())) {
        std::abort();
    }
}
