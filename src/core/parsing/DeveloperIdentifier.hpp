#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// What a developer token is.
enum class IdentifierKind {
    filePath,
    gitBranch,
    commitHash,
    shellCommand,
    testResult,
};

template <> struct RawEnumTraits<IdentifierKind> {
    static constexpr std::array cases{
        std::pair{IdentifierKind::filePath, std::string_view("filePath")},
        std::pair{IdentifierKind::gitBranch, std::string_view("gitBranch")},
        std::pair{IdentifierKind::commitHash, std::string_view("commitHash")},
        std::pair{IdentifierKind::shellCommand, std::string_view("shellCommand")},
        std::pair{IdentifierKind::testResult, std::string_view("testResult")},
    };
};

// The counts one test-result line reported; a count is absent when the line did not
// mention it.
struct TestSummary {
    std::string text; // the part of the input the counts were read from
    std::optional<std::int64_t> passed;
    std::optional<std::int64_t> failed;
    std::optional<std::int64_t> skipped;

    bool operator==(const TestSummary &) const = default;
};

// Where a test summary stands in the text it was found in: byte offsets, end excluded.
struct TestSummaryRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    TestSummary summary;

    bool operator==(const TestSummaryRange &) const = default;
};

// Recognises file paths, git branches, commit hashes, shell commands and test-result
// lines in text from coding sessions.
namespace DeveloperIdentifier {

// The kinds that may be recognised in running text; shell commands and test results
// only where a caller asks for them.
inline constexpr std::array<IdentifierKind, 3> bareTokenKinds{
    IdentifierKind::filePath, IdentifierKind::gitBranch, IdentifierKind::commitHash};

constexpr bool isBareTokenKind(IdentifierKind kind)
{
    return kind == IdentifierKind::filePath || kind == IdentifierKind::gitBranch ||
           kind == IdentifierKind::commitHash;
}

// The kind of a token, trying shell command, test result, file path, git branch and
// commit hash in that order; absent for an empty token or one over 200 characters.
std::optional<IdentifierKind> kind(std::string_view token);

bool isShellCommand(std::string_view text);
bool isFilePath(std::string_view text);
bool isGitBranch(std::string_view text);
bool isCommitHash(std::string_view text);

// The recognised extension of a file name, lower-cased; absent for a dot-file, an
// unlisted extension or a name without one.
std::optional<std::string_view> fileExtension(std::string_view name);

// The counts of the "<number> <outcome>" pairs in the text, with the span from the
// first pair's number to the last pair's word; absent when no pair counts.
std::optional<TestSummaryRange> testSummaryRange(std::string_view text);

} // namespace DeveloperIdentifier
} // namespace morvane
