/*
 * Builds pseudo-random sample texts in memory: `clipTexts` picks a size for each text, and
 * `clipText` fills it from fixed word and line tables. Both draw from one generator, so an added,
 * dropped or reordered draw changes the texts that follow. `insertRealisticClips` repeats the same
 * seed and size loop for its rows, so the two give the same texts only while they stay in step.
 */
#pragma once

// Clip texts of realistic size and make-up for the library benchmarks: 200 B to 20 KB,
// log-uniform (copies skew small), with one in fifty of 200 KB; a mix of prose (with
// accented Latin and Hebrew words), source code and shell output. Deterministic.

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace morvane::bench {

// Adds whole pieces until `bytes` is reached, so no UTF-8 character is cut and the result may run
// slightly over.
inline std::string clipText(std::mt19937 &random, std::size_t bytes)
{
    static const char *const proseWords[] = {
        "the",        "library",     "keeps",
        "every",      "copy",        "within",
        "reach",      "while",       "Morvane",
        "renders",    "Markdown",    "files",
        "sessions",   "summary",     "context",
        "window",     "caf\u00E9",   "r\u00E9sum\u00E9",
        "na\u00EFve", "stra\u00DFe", "\u05E9\u05DC\u05D5\u05DD",
        "answer",     "question",    "project",
        "deadline",   "meeting",     "review",
        "draft",      "notes"};
    static const char *const codeLines[] = {
        "    let result = try parser.parse(input, options: .strict)\n",
        "    for (auto &entry : entries) { total += entry.size(); }\n",
        "def handle_request(self, request):\n        return self.router.dispatch(request)\n",
        "const config = await loadConfig(path.join(root, 'settings.json'));\n",
        "    if err != nil { return fmt.Errorf(\"open %s: %w\", name, err) }\n"};
    static const char *const shellLines[] = {
        "$ git status --short\n M src/core/search/SearchIndex.cpp\n",
        "error: could not compile `morvane` due to 2 previous errors\n",
        "drwxr-xr-x  5 user staff   160 Mar  3 10:12 build\n",
        "test result: ok. 128 passed; 0 failed; 0 ignored\n",
        "npm WARN deprecated request@2.88.2: request has been deprecated\n"};

    std::string out;
    // The largest round is twelve prose words of 8 bytes with their spaces, plus the ending: 110
    // bytes, so the overshoot fits in the 128 spare.
    out.reserve(bytes + 128);
    // Drawn once per text, so a clip holds a single kind throughout.
    const auto kind = random() % 3;
    while (out.size() < bytes) {
        if (kind == 0) {
            for (int i = 0; i < 12; ++i) {
                out += proseWords[random() % std::size(proseWords)];
                out += ' ';
            }
            out += ".\n";
        } else if (kind == 1) {
            out += codeLines[random() % std::size(codeLines)];
        } else {
            out += shellLines[random() % std::size(shellLines)];
        }
    }
    return out;
}

// For the same seed, a smaller `count` gives the opening texts of a larger one.
inline std::vector<std::string> clipTexts(std::size_t count, unsigned seed = 20240611)
{
    std::mt19937 random(seed);
    // Uniform in the logarithm: half the sizes drawn fall below about 2,000 bytes, the geometric
    // middle of the range.
    std::uniform_real_distribution<double> logSize(std::log(200.0), std::log(20'000.0));
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Indexes 49, 99, 149 and so on are the large ones and take no size draw; a `count` below
        // 50 has none.
        const std::size_t bytes =
            i % 50 == 49 ? 200'000 : static_cast<std::size_t>(std::exp(logSize(random)));
        texts.push_back(clipText(random, bytes));
    }
    return texts;
}

} // namespace morvane::bench
