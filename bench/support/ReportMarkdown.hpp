#pragma once

#include <string>

namespace morvane::bench {

// A coding assistant's report, repeated with varying numbers up to the size asked for:
// headings, prose with emphasis, code spans and paths, nested and task lists, a table,
// a quote and fenced code.
inline std::string reportMarkdown(std::size_t bytes)
{
    std::string out;
    for (int i = 0; out.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        out += "## Fixed: step " + n + "\n\n";
        out += "The crash in `Sources/App/Parser" + n +
               ".swift` came from a **stale cache**; "
               "it is gone on branch feature/cache-" +
               n + " (commit 3f2a9c" + n +
               "). "
               "Running *all* the tests gave 12 passed, 1 failed. See \"notes\" -- it's long...\n"
               "A second line of the same paragraph with ~~old~~ text and a [link](https://x.org/" +
               n + ").\n\n";
        out += "- first point about src/core/Module" + n +
               ".cpp\n"
               "  - nested detail with `make test`\n"
               "  - another detail\n"
               "- [x] reproduce the bug\n"
               "- [ ] release version 1." +
               n + "\n\n";
        out += "| File | Lines | Status |\n|:-----|------:|:------:|\n"
               "| a" +
               n + ".cpp | " + n +
               " | ok |\n"
               "| b" +
               n + ".hpp | 12 | failed |\n\n";
        out += "> **Next steps:** rerun the suite on main and compare.\n\n";
        out += "```swift\nlet value" + n + " = compute(" + n + ")\nprint(value" + n + ")\n```\n\n";
    }
    return out;
}

} // namespace morvane::bench
