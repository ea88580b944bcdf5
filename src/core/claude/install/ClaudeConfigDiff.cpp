/*
 * Turns two lists of lines into the text of a line diff. A plan's two documents are written out
 * with the same indent and split into lines, script() turns these into an ordered list of same,
 * removed and added lines, and render() keeps the changes with their context and prefixes them.
 * Identical inputs give an empty string. The edits hold views into the caller's line vectors, so
 * those vectors must outlive them.
 */
#include "core/claude/install/ClaudeConfigDiff.hpp"

#include <algorithm>
#include <cstdint>

#include "core/text/Text.hpp"

namespace morvane::ClaudeConfigDiff {
namespace {

enum class Kind { same, removed, added };

struct Edit {
    Kind kind;
    std::string_view text;
};

std::vector<std::string> splitLines(const std::string &text)
{
    const auto views = text::lines(text);
    return {views.begin(), views.end()};
}

std::vector<Edit> script(const std::vector<std::string> &a, const std::vector<std::string> &b)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<Edit> edits;
    edits.reserve(n + m);
    // Dividing instead of multiplying keeps the test itself from overflowing. With m = 1999 the
    // limit is 4,000,000 / 2000 = 2000, so n = 1999 still gets a table and n = 2000 does not.
    if (n + 1 > maximumCells / (m + 1)) {
        for (const auto &line : a) {
            edits.push_back({Kind::removed, line});
        }
        for (const auto &line : b) {
            edits.push_back({Kind::added, line});
        }
        return edits;
    }
    const std::size_t columns = m + 1;
    std::vector<std::uint32_t> table((n + 1) * columns, 0);
    const auto cell = [&](std::size_t i, std::size_t j) -> std::uint32_t & {
        return table[i * columns + j];
    };
    // Each cell holds the length of the longest common subsequence of a from i and b from j.
    // Filling from the end means the cells below and to the right are ready, and the extra last
    // row and column stay 0.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            cell(i, j) =
                a[i] == b[j] ? cell(i + 1, j + 1) + 1 : std::max(cell(i + 1, j), cell(i, j + 1));
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    // On a tie the removal goes first, so a replaced line reads as "- old" and then "+ new".
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            edits.push_back({Kind::same, a[i]});
            ++i;
            ++j;
        } else if (cell(i + 1, j) < cell(i, j + 1)) {
            edits.push_back({Kind::added, b[j]});
            ++j;
        } else {
            edits.push_back({Kind::removed, a[i]});
            ++i;
        }
    }
    for (; j < m; ++j) {
        edits.push_back({Kind::added, b[j]});
    }
    for (; i < n; ++i) {
        edits.push_back({Kind::removed, a[i]});
    }
    return edits;
}

} // namespace

std::string render(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
    const auto edits = script(before, after);
    constexpr std::size_t context = 3;
    std::vector<bool> marked(edits.size(), false);
    bool anyChange = false;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        if (edits[k].kind == Kind::same) {
            continue;
        }
        anyChange = true;
        const std::size_t from = k >= context ? k - context : 0;
        const std::size_t to = std::min(edits.size() - 1, k + context);
        std::fill(marked.begin() + static_cast<std::ptrdiff_t>(from),
                  marked.begin() + static_cast<std::ptrdiff_t>(to) + 1, true);
    }
    if (!anyChange) {
        return {};
    }
    std::vector<std::string> lines;
    bool skipping = false;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        // The ellipsis is written when a marked line follows a gap, so unchanged lines at the very
        // end leave none.
        if (!marked[k]) {
            skipping = true;
            continue;
        }
        if (skipping) {
            lines.emplace_back("  \u2026");
            skipping = false;
        }
        const std::string_view prefix = edits[k].kind == Kind::same      ? "  "
                                        : edits[k].kind == Kind::removed ? "- "
                                                                         : "+ ";
        lines.push_back(std::string(prefix) + std::string(edits[k].text));
    }
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            out.push_back('\n');
        }
        out.append(lines[k]);
    }
    return out;
}

std::string render(const ClaudeConfigPlan &plan, std::string_view indent)
{
    return render(splitLines(plan.current.text(indent)), splitLines(plan.planned.text(indent)));
}

} // namespace morvane::ClaudeConfigDiff
