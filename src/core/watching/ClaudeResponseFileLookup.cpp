/*
 * Searches the answer files under a root, newest first, and stops at the first recent one that
 * equals the copy or completes it. The listing uses bare lstat dates for its order; `match` then
 * asks `ClaudeAnswerFile` for the date and the text, which brings in the ownership checks. Nothing
 * is kept between calls.
 */
#include "core/watching/ClaudeResponseFileLookup.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include "core/files/OwnedFile.hpp"
#include "core/text/Text.hpp"
#include "core/watching/ClaudeAnswerFile.hpp"
#include "core/watching/ClaudeResponseFileRules.hpp"

namespace morvane::ClaudeResponseFileLookup {
namespace {

std::optional<Date> lstatDate(const std::filesystem::path &path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return OwnedFile::modificationDate(status);
}

} // namespace

const std::filesystem::path &defaultRoot()
{
    // Linux has no /private; /tmp is where the temporary folder lives.
    static const std::filesystem::path root("/tmp");
    return root;
}

std::vector<std::filesystem::path> responseFiles(const std::filesystem::path &root)
{
    struct Candidate {
        std::filesystem::path path;
        Date modifiedAt;
    };
    std::vector<Candidate> candidates;
    std::error_code error;
    // A root that cannot be opened gives an empty list, and an error on the way ends the walk with
    // what was found so far.
    for (std::filesystem::directory_iterator entries(root, error), end; !error && entries != end;
         entries.increment(error)) {
        const auto name = entries->path().filename().string();
        if (!name.starts_with("claude-")) {
            continue;
        }
        auto file = root / name / "response.md";
        const auto date = lstatDate(file); // absent: nothing there
        if (date) {
            candidates.push_back({std::move(file), *date});
        }
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.modifiedAt > b.modifiedAt; });
    std::vector<std::filesystem::path> files;
    files.reserve(candidates.size());
    for (auto &candidate : candidates) {
        files.push_back(std::move(candidate.path));
    }
    return files;
}

Match match(std::string_view copy, const std::filesystem::path &root, Date now, double freshness,
            std::int64_t maximumCharacters)
{
    for (const auto &file : responseFiles(root)) {
        const auto modifiedAt = ClaudeAnswerFile::modificationDate(file);
        // Passed over rather than ending the search, because files stamped far ahead of `now` sort
        // before the fresh ones. With a freshness of 60, a file 30 seconds ahead counts and one 61
        // seconds ahead does not.
        if (!modifiedAt || std::abs(seconds(*modifiedAt - now)) > freshness) {
            continue;
        }
        const auto contents = ClaudeAnswerFile::read(file, maximumCharacters);
        if (!contents) {
            continue;
        }
        // Has to come before the next test, which would also accept a file that differs from the
        // copy only in its outer white space.
        if (contents->text == copy || text::trimmed(contents->text) == text::trimmed(copy)) {
            return Match::identical();
        }
        if (ClaudeResponseFileRules::isMoreCompleteVersion(contents->text, copy)) {
            return Match::moreComplete(contents->text);
        }
    }
    return Match::noMatch();
}

} // namespace morvane::ClaudeResponseFileLookup
