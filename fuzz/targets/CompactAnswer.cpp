#include "FuzzTarget.hpp"

#include "core/claude/compact/CompactAdviceSchema.hpp"
#include "core/claude/compact/CompactPromptRules.hpp"
#include "core/shared/Error.hpp"

using namespace morvane;

// The model's answer to a compaction advice request, and the rules that sift its options.
MORVANE_FUZZ_TARGET(compact_answer)
{
    try {
        const auto options = CompactAdviceSchema::parse(input);
        const CompactPromptRules::IsKnown isKnown = [](std::string_view reference) {
            return reference.find("src/") != std::string_view::npos;
        };
        CompactPromptRules::accept(options, isKnown);
    } catch (const Failure<CompactAdviceSchema::Failure> &) {
    }
}
