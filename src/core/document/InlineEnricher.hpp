#pragma once

// Marks developer identifiers (file paths, branches, commit hashes, shell commands, test
// results) in the inline runs of a parsed document. Never loses or reorders text: the
// plain text of the output equals that of the input.

#include <string_view>
#include <vector>

#include "core/document/ClaudeDocument.hpp"

namespace morvane::InlineEnricher {

// Gives whole code spans their identifier kind and cuts identifiers out of text runs;
// nothing inside a link is touched.
std::vector<DocumentInline> enrich(std::vector<DocumentInline> inlines);

// `text` and `identifier` runs that together spell the text.
std::vector<DocumentInline> split(std::string_view text);

// The runs of `split`, appended to `out`: enriching while a run list is built spares a
// second list.
void appendSplit(std::string_view text, std::vector<DocumentInline> &out);

} // namespace morvane::InlineEnricher
