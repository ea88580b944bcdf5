/*
 * Decides whether a token is a shell command, a test result, a file path, a git branch or a commit
 * hash. One entry point trims the token, limits its length and tries the tests in a fixed order,
 * and the first that accepts it settles the answer. The path and branch tests share the extension
 * lookup, which keeps a file in a folder from passing as a branch. The tests can also be called
 * alone, and then they apply their own limits but not the entry point's. The only shared state is
 * a group of word sets built once and then just read.
 */
#include "core/parsing/DeveloperIdentifier.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "core/text/CharacterProperties.hpp"
#include "core/text/Text.hpp"

namespace morvane::DeveloperIdentifier {
namespace {

using WordSet = std::unordered_set<std::string_view>;

// Compared with a lower-cased prefix, so entries must be lower-case. The count is written out by
// hand here and in the tables below: one too small fails to compile, one too large leaves empty
// strings in the set.
constexpr std::array<std::string_view, 20> branchPrefixList{
    "feat", "feature", "fix",     "hotfix", "bugfix", "chore", "docs",   "refactor", "test", "perf",
    "ci",   "build",   "release", "revert", "style",  "spike", "claude", "codex",    "dev",  "exp"};

// Matched exactly as written, without lower-casing, so "main" is a branch and "Main" is not.
constexpr std::array<std::string_view, 6> standaloneBranchList{
    "main", "master", "develop", "integration", "staging", "production"};

constexpr std::array<std::string_view, 71> fileExtensionList{
    "swift",        "ts",       "tsx",    "js",       "jsx",        "mjs",
    "cjs",          "json",     "jsonc",  "yml",      "yaml",       "toml",
    "md",           "mdx",      "txt",    "sh",       "zsh",        "bash",
    "fish",         "py",       "rb",     "go",       "rs",         "java",
    "kt",           "kts",      "c",      "h",        "cc",         "cpp",
    "hpp",          "m",        "mm",     "cs",       "php",        "sql",
    "html",         "css",      "scss",   "less",     "xml",        "plist",
    "entitlements", "xcconfig", "lock",   "env",      "gitignore",  "graphql",
    "proto",        "csv",      "tsv",    "log",      "pbxproj",    "storyboard",
    "xib",          "podspec",  "gradle", "makefile", "dockerfile", "ini",
    "conf",         "cfg",      "svg",    "png",      "jpg",        "jpeg",
    "gif",          "pdf",      "zip",    "tar",      "gz"};

// Matched against the first word without lower-casing: "git status" is found, "Git status" is not.
constexpr std::array<std::string_view, 70> shellVerbList{
    "git",      "npm",        "npx",      "pnpm",      "yarn",     "bun",       "swift",
    "swiftc",   "xcodebuild", "xcrun",    "xcodegen",  "brew",     "docker",    "kubectl",
    "curl",     "wget",       "python",   "python3",   "pip",      "pip3",      "node",
    "deno",     "make",       "cargo",    "go",        "rustc",    "ruby",      "bundle",
    "rails",    "psql",       "sqlite3",  "redis-cli", "pytest",   "vitest",    "jest",
    "tsc",      "eslint",     "prettier", "ssh",       "scp",      "rsync",     "tar",
    "unzip",    "cd",         "ls",       "cat",       "grep",     "rg",        "sed",
    "awk",      "find",       "mkdir",    "rm",        "cp",       "mv",        "chmod",
    "chown",    "touch",      "open",     "sudo",      "fly",      "flyctl",    "vercel",
    "supabase", "gh",         "claude",   "codex",     "defaults", "launchctl", "killall"};

// Each table becomes a set on first use (thread-safe static initialisation).
const WordSet &branchPrefixes()
{
    static const WordSet set(branchPrefixList.begin(), branchPrefixList.end());
    return set;
}
const WordSet &standaloneBranches()
{
    static const WordSet set(standaloneBranchList.begin(), standaloneBranchList.end());
    return set;
}
const WordSet &fileExtensions()
{
    static const WordSet set(fileExtensionList.begin(), fileExtensionList.end());
    return set;
}
const WordSet &shellVerbs()
{
    static const WordSet set(shellVerbList.begin(), shellVerbList.end());
    return set;
}

// These limits count graphemes, not bytes. The path limit matters only to direct callers of the
// path test, because the entry point already stops at 200. The extension limit equals the longest
// listed extension, "entitlements" with 12 letters, so a longer entry needs a higher limit.
constexpr std::size_t maximumTokenLength = 200;
constexpr std::size_t maximumPathLength = 300;
constexpr std::size_t maximumExtensionLength = 12;

bool contains(std::string_view text, std::string_view piece)
{
    return text.find(piece) != std::string_view::npos;
}

// Changes only the bytes A to Z, which is complete for ASCII input alone; the caller below checks
// for that first.
std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (auto &c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Lower-cases a short word; words with non-ASCII letters take the full mapping.
std::string lowercasedWord(std::string_view word)
{
    return text::isAscii(word) ? asciiLowercased(word) : text::lowercased(word);
}

enum class Outcome { passed, failed, skipped };

// Expects a word that is already lower-case and compares it whole, so "errors" gives no outcome
// and the pair it belongs to is ignored.
std::optional<Outcome> outcome(std::string_view lowerWord)
{
    if (lowerWord == "passed" || lowerWord == "passing" || lowerWord == "pass") {
        return Outcome::passed;
    }
    if (lowerWord == "failed" || lowerWord == "failing" || lowerWord == "fail") {
        return Outcome::failed;
    }
    if (lowerWord == "skipped" || lowerWord == "pending" || lowerWord == "todo") {
        return Outcome::skipped;
    }
    return std::nullopt;
}

// Decimal ASCII digits that fit a signed 64-bit value.
std::optional<std::int64_t> parseCount(std::string_view digits)
{
    std::int64_t value = 0;
    const auto *end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    // Both checks are needed: the error covers overflow and a start that is no ASCII digit, the
    // end pointer covers a run that begins with ASCII digits and goes on with other numeric
    // characters.
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The slash is left out because the branch test steps over separators itself.
bool isBranchCharacter(char32_t c)
{
    return c == '-' || c == '_' || c == '.' || text::isLetter(c) || text::isNumber(c);
}

} // namespace

std::optional<IdentifierKind> kind(std::string_view token)
{
    const auto trimmedToken = text::trimmed(token);
    if (trimmedToken.empty() || text::hasMoreGraphemesThan(trimmedToken, maximumTokenLength)) {
        return std::nullopt;
    }
    // The order settles tokens that fit several tests. The command test goes first, so a command
    // that mentions a count, such as "cat 3 passed", stays a command.
    if (isShellCommand(trimmedToken)) {
        return IdentifierKind::shellCommand;
    }
    if (testSummaryRange(trimmedToken)) {
        return IdentifierKind::testResult;
    }
    if (isFilePath(trimmedToken)) {
        return IdentifierKind::filePath;
    }
    if (isGitBranch(trimmedToken)) {
        return IdentifierKind::gitBranch;
    }
    if (isCommitHash(trimmedToken)) {
        return IdentifierKind::commitHash;
    }
    return std::nullopt;
}

bool isShellCommand(std::string_view input)
{
    auto command = text::trimmedBlanks(input);
    if (command.empty() || contains(command, "\n")) {
        return false;
    }
    // Drops a copied prompt, so "$ git status" is judged by "git".
    if (command.starts_with("$ ")) {
        command.remove_prefix(2);
    }
    // With arguments present only the first word is looked up, and even short verbs count: "cd
    // src" is a command, while "cd" alone fails the length test below.
    const auto space = command.find(' ');
    if (space != std::string_view::npos) {
        return shellVerbs().contains(command.substr(0, space));
    }
    // A lone verb counts only when it is long enough not to be an ordinary word.
    return command.size() >= 4 && shellVerbs().contains(command);
}

std::optional<std::string_view> fileExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    // A dot at index 0 is the only dot, as the search runs from the end. So ".gitignore" has no
    // extension, while ".env.json" gives "json".
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const auto extension = name.substr(dot + 1);
    if (extension.empty() || text::hasMoreGraphemesThan(extension, maximumExtensionLength)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < extension.size();) {
        const auto character = text::characterAt(extension, i);
        if (!text::isLetter(character.first) && !text::isNumber(character.first)) {
            return std::nullopt;
        }
        i += character.length;
    }
    const auto lower = lowercasedWord(extension);
    const auto found = fileExtensions().find(lower);
    if (found == fileExtensions().end()) {
        return std::nullopt;
    }
    // Returns the set's own view, which refers to a string literal. A view of the local
    // lower-cased string would dangle after the return.
    return *found;
}

bool isFilePath(std::string_view path)
{
    // The "://" test keeps out links, whose last part may well end in a listed extension.
    if (contains(path, " ") || contains(path, "://") ||
        text::hasMoreGraphemesThan(path, maximumPathLength)) {
        return false;
    }
    if (path.ends_with(':')) {
        path.remove_suffix(1); // a path written before a line number or a list
    }
    if (path.empty()) {
        return false;
    }
    // Trailing slashes are cut before the last segment is taken, so "src/App.swift/" is still
    // judged by "App.swift".
    const auto lastSlash = path.find_last_not_of('/');
    if (lastSlash == std::string_view::npos) {
        return false; // only slashes: no segment
    }
    const auto trimmedEnd = path.substr(0, lastSlash + 1);
    const auto segmentStart = trimmedEnd.rfind('/');
    const auto lastSegment =
        segmentStart == std::string_view::npos ? trimmedEnd : trimmedEnd.substr(segmentStart + 1);
    if (fileExtension(lastSegment)) {
        return true;
    }
    // Without a known extension the start must mark a path: "/usr/bin" and "./run" pass, "usr/bin"
    // does not. A trailing slash, as in "/usr/bin/", fails too.
    const bool anchored = path.starts_with("/") || path.starts_with("./") ||
                          path.starts_with("../") || path.starts_with("~/");
    return anchored && !path.ends_with('/');
}

bool isGitBranch(std::string_view branch)
{
    // A leading slash, dot or tilde marks a path, so such a token is never taken for a branch.
    if (contains(branch, " ") || contains(branch, "://") || branch.starts_with('/') ||
        branch.starts_with('.') || branch.starts_with('~')) {
        return false;
    }
    if (standaloneBranches().contains(branch)) {
        return true;
    }
    const auto firstSlash = branch.find('/');
    if (firstSlash == std::string_view::npos) {
        return false;
    }
    // Only the part before the first slash must be a known prefix. For "feat/ui/menu" that is
    // "feat", and the rest, "ui/menu", may hold further slashes.
    const auto prefix = branch.substr(0, firstSlash);
    const auto rest = branch.substr(firstSlash + 1);
    // Every segment must be non-empty: no leading, trailing or doubled slash.
    if (prefix.empty() || rest.empty() || rest.starts_with('/') || rest.ends_with('/') ||
        contains(rest, "//")) {
        return false;
    }
    if (!branchPrefixes().contains(lowercasedWord(prefix))) {
        return false;
    }
    const auto lastSlash = rest.rfind('/');
    const auto lastSegment =
        lastSlash == std::string_view::npos ? rest : rest.substr(lastSlash + 1);
    // Turns down "docs/readme.md" even when this test is called without the path test before it.
    if (fileExtension(lastSegment)) {
        return false; // a file inside a folder, not a branch
    }
    for (std::size_t i = 0; i < rest.size();) {
        if (rest[i] == '/') {
            ++i;
            continue;
        }
        const auto character = text::characterAt(rest, i);
        if (!isBranchCharacter(character.first)) {
            return false;
        }
        i += character.length;
    }
    return true;
}

bool isCommitHash(std::string_view hash)
{
    // Length in bytes equals length in characters for anything accepted, since the loop lets
    // through only digits and the lower-case letters a to f.
    if (hash.size() < 7 || hash.size() > 40) {
        return false;
    }
    bool hasDigit = false;
    for (const char c : hash) {
        if (c >= '0' && c <= '9') {
            hasDigit = true;
        } else if (c < 'a' || c > 'f') {
            return false;
        }
    }
    // A short word of the letters a to f alone ("facade", "deadbeef") is not a hash.
    return hasDigit || hash.size() >= 32;
}

// Scans once from left to right for a number, at least one space and an outcome word. In "Tests:
// 12 passed, 3 failed" it reads passed 12 and failed 3, and the range runs from byte 7 to byte 26.
// When an outcome occurs twice, the later count replaces the earlier one.
std::optional<TestSummaryRange> testSummaryRange(std::string_view input)
{
    std::optional<std::size_t> begin;
    std::size_t end = 0;
    TestSummary summary;
    std::size_t pos = 0;
    while (pos < input.size()) {
        const auto character = text::characterAt(input, pos);
        if (!text::isNumber(character.first)) {
            pos += character.length;
            continue;
        }
        const std::size_t digitsBegin = pos;
        while (pos < input.size()) {
            const auto c = text::characterAt(input, pos);
            if (!text::isNumber(c.first)) {
                break;
            }
            pos += c.length;
        }
        const auto digits = input.substr(digitsBegin, pos - digitsBegin);
        const std::size_t spacesBegin = pos;
        while (pos < input.size() && input[pos] == ' ') {
            ++pos;
        }
        const bool separated = pos > spacesBegin;
        const std::size_t wordBegin = pos;
        while (pos < input.size()) {
            const auto c = text::characterAt(input, pos);
            if (!text::isLetter(c.first)) {
                break;
            }
            pos += c.length;
        }
        // The position stays after what was read, so the scan moves on. In "12 3 passed" the 12
        // has no word, and the next round starts at the 3. "12passed" is skipped for want of a
        // space.
        if (!separated || pos == wordBegin) {
            continue;
        }
        const auto which = outcome(lowercasedWord(input.substr(wordBegin, pos - wordBegin)));
        const auto count = which ? parseCount(digits) : std::nullopt;
        if (!count) {
            continue;
        }
        switch (*which) {
        case Outcome::passed:
            summary.passed = count;
            break;
        case Outcome::failed:
            summary.failed = count;
            break;
        case Outcome::skipped:
            summary.skipped = count;
            break;
        }
        // The start is fixed by the first pair that counts, while the end moves with each later
        // one. "12 passed in 3 seconds" therefore ends after "passed", because "seconds" is no
        // outcome.
        if (!begin) {
            begin = digitsBegin;
        }
        end = pos;
    }
    if (!begin) {
        return std::nullopt;
    }
    summary.text = std::string(input.substr(*begin, end - *begin));
    return TestSummaryRange{*begin, end, std::move(summary)};
}

} // namespace morvane::DeveloperIdentifier
