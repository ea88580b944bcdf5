/*
 * Finds the session transcript changed last under the projects folder and takes the last assistant
 * answer from its end. `current` walks the tree and picks the transcript, `tail` reads its final
 * stretch, and the `ClaudeTranscript` functions search that text backwards, one JSON record per
 * line. A missing, stale or answerless session is thrown as the reader's own `Failure`, a failed
 * system call in `tail` as a filesystem error.
 */
#include "core/watching/ClaudeTranscript.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/claude/ingest/GenerationRunRule.hpp"
#include "core/claude/install/ClaudeConfigLocation.hpp"
#include "core/codable/Codable.hpp"
#include "core/files/OwnedFile.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/HomeFolder.hpp"
#include "core/text/Text.hpp"
#include "core/text/Utf8.hpp"

namespace morvane {
namespace {

// 256 KiB; an answer whose record begins before this stretch is not found.
constexpr off_t tailBytes = 262'144;
// Twelve hours.
constexpr auto staleAfter = std::chrono::seconds(43'200);

// Takes its code from errno, so it has to be called before anything else can overwrite that.
std::filesystem::filesystem_error systemError(const char *what, const std::filesystem::path &path)
{
    return {what, path, std::error_code(errno, std::generic_category())};
}

bool isHidden(const std::filesystem::path &path)
{
    return path.filename().string().starts_with('.');
}

} // namespace

namespace ClaudeTranscript {
namespace {

// What `read` finds in the last line that gives something, walking the lines from the end.
template <typename Read>
std::optional<std::string> lastOfLines(std::string_view transcript, Read read)
{
    std::size_t end = transcript.size();
    while (true) {
        // At `end` 0 the subtraction would wrap round and the search would start over from the
        // last line feed. "a\nb\n" is handed to `read` as "", "b" and "a".
        const auto feed = end == 0 ? std::string_view::npos : transcript.rfind('\n', end - 1);
        const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        if (auto found = read(transcript.substr(start, end - start))) {
            return found;
        }
        if (feed == std::string_view::npos) {
            return std::nullopt;
        }
        end = feed;
    }
}

} // namespace

// Gives the answer held by one record, its text blocks joined by line breaks: text "A", a block of
// another type and text "B" give "A\nB". A line that is no assistant record gives nothing.
std::optional<std::string> assistantText(std::string_view line)
{
    const auto parsed = codable::parse(line);
    if (!parsed || !parsed->is_object() || parsed->empty()) {
        return std::nullopt;
    }
    const auto type = parsed->find("type");
    if (type == parsed->end() || !type->is_string() ||
        type->get_ref<const std::string &>() != "assistant") {
        return std::nullopt;
    }
    const auto message = parsed->find("message");
    if (message == parsed->end() || !message->is_object() || message->empty()) {
        return std::nullopt;
    }
    const auto content = message->find("content");
    if (content == message->end() || !content->is_array()) {
        return std::nullopt;
    }
    // The whole array is checked first, so a single block that is not an object voids the record,
    // even after good text blocks.
    for (const auto &block : *content) {
        if (!block.is_object()) {
            return std::nullopt;
        }
    }
    std::string joined;
    bool first = true;
    for (const auto &block : *content) {
        const auto blockType = block.find("type");
        const auto blockText = block.find("text");
        if (blockType == block.end() || !blockType->is_string() ||
            blockType->get_ref<const std::string &>() != "text" || blockText == block.end() ||
            !blockText->is_string()) {
            continue;
        }
        if (!first) {
            joined += '\n';
        }
        joined += blockText->get_ref<const std::string &>();
        first = false;
    }
    const auto answer = text::trimmed(joined);
    // A record without any real text counts as no answer, which lets `lastOfLines` go on to an
    // earlier one.
    if (answer.empty()) {
        return std::nullopt;
    }
    return std::string(answer);
}

std::optional<std::string> lastAssistantText(std::string_view transcript)
{
    return lastOfLines(transcript, assistantText);
}

std::optional<std::string> lastWorkingFolder(std::string_view transcript)
{
    return lastOfLines(transcript, [](std::string_view line) -> std::optional<std::string> {
        // Most records name it; a line that cannot is passed over without being parsed.
        if (line.find("\"cwd\"") == std::string_view::npos) {
            return std::nullopt;
        }
        const auto parsed = codable::parse(line);
        if (!parsed || !parsed->is_object()) {
            return std::nullopt;
        }
        // Only a string at the top level counts; a "cwd" nested deeper passes the quick search
        // above but is not found here.
        const auto cwd = parsed->find("cwd");
        if (cwd == parsed->end() || !cwd->is_string()) {
            return std::nullopt;
        }
        return cwd->get<std::string>();
    });
}

} // namespace ClaudeTranscript

std::string ClaudeTranscriptReader::Failure::description() const
{
    switch (kind) {
    case Case::noSession:
        return "No Claude Code session found. This reads what Claude Code writes under "
               "~/.claude/projects, and there is nothing there yet.";
    case Case::stale:
        return "The most recent Claude Code session is too old to be the one you are in.";
    case Case::noAssistantText:
        return "That session has no answer in it yet.";
    }
    return {};
}

ClaudeTranscriptReader::ClaudeTranscriptReader(std::filesystem::path root, Now now)
    : m_root(std::move(root)), m_now(std::move(now))
{
}

ClaudeTranscriptReader::ClaudeTranscriptReader(std::string_view directoryName)
    : ClaudeTranscriptReader(projectsRoot(directoryName, currentHomeFolder()))
{
}

// Reads the clock once and returns a reader that keeps that time, so repeated calls judge
// staleness against the same moment. The constructor takes no skipped folder, so it is carried
// over by hand.
ClaudeTranscriptReader ClaudeTranscriptReader::stoppedClock() const
{
    ClaudeTranscriptReader stopped(m_root, [now = m_now()] { return now; });
    stopped.m_skipped = m_skipped;
    return stopped;
}

// Returns a changed copy and leaves this reader as it is. With a folder set, `current` must read
// the tail of each transcript it considers.
ClaudeTranscriptReader ClaudeTranscriptReader::skippingRunsIn(std::filesystem::path folder) const
{
    ClaudeTranscriptReader skipping = *this;
    skipping.m_skipped = std::move(folder);
    return skipping;
}

std::filesystem::path ClaudeTranscriptReader::projectsRoot(std::string_view directoryName,
                                                           const std::filesystem::path &home)
{
    // An unset variable is passed on as absent, but one set to nothing as an empty string.
    const char *variable = std::getenv("CLAUDE_CONFIG_DIR");
    return ClaudeConfigLocation::claudeDirectory(variable ? std::optional<std::string>(variable)
                                                          : std::nullopt,
                                                 home, directoryName) /
           "projects";
}

ClaudeTranscriptReader::Current ClaudeTranscriptReader::current() const
{
    // Transcripts are trusted as the user's own answers only in folders nobody else can
    // write into: the projects folder (reached through a link if the user made one), each
    // folder below it, and the transcripts themselves must be the user's.
    struct stat rootStatus {};
    if (::stat(m_root.c_str(), &rootStatus) != 0 || !OwnedFile::isPrivateFolder(rootStatus)) {
        throw morvane::Failure<Failure>({Failure::Case::noSession});
    }
    std::error_code error;
    // Linked folders below the root are not entered, since following them is not asked for, and
    // folders that deny access are passed over.
    std::filesystem::recursive_directory_iterator walk(
        m_root, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        throw morvane::Failure<Failure>({Failure::Case::noSession});
    }
    std::vector<std::pair<Date, std::filesystem::path>> transcripts;
    for (const std::filesystem::recursive_directory_iterator end; walk != end;
         walk.increment(error)) {
        // An error in the walk is not fatal: the transcripts collected so far are still used.
        if (error) {
            break;
        }
        const auto &path = walk->path();
        struct stat status {};
        // Describes a link itself and not its target, so the tests below never judge a linked file
        // by what it points to. An entry that has vanished since it was listed is passed over.
        if (::lstat(path.c_str(), &status) != 0) {
            continue;
        }
        if (S_ISDIR(status.st_mode) && (isHidden(path) || !OwnedFile::isPrivateFolder(status))) {
            // Must happen before the next increment, which would otherwise descend into this
            // folder.
            walk.disable_recursion_pending();
            continue;
        }
        // Folders the walk is about to enter get this far too, and are dropped because they are
        // not regular files.
        if (isHidden(path) || path.extension() != ".jsonl" ||
            !OwnedFile::isOwnRegularFile(status)) {
            continue;
        }
        const auto date = OwnedFile::modificationDate(status);
        if (!date) {
            continue; // stamped outside the dates a transcript can have
        }
        transcripts.emplace_back(*date, path);
    }
    // Newest first; of two written in the same instant, the one the walk met first.
    std::stable_sort(transcripts.begin(), transcripts.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (auto &[date, path] : transcripts) {
        // The rest of the list is no newer, so the search can end here. Exactly twelve hours still
        // passes, and `stale` is also the outcome when newer transcripts were skipped and the next
        // one is too old.
        if (m_now() - date > staleAfter) {
            throw morvane::Failure<Failure>({Failure::Case::stale});
        }
        if (!m_skipped) {
            // The choice needed no reading, so the tail stays empty and `lastAnswer` fetches it.
            return {std::move(path), {}};
        }
        // The program's own runs are told by the folder they worked in, which every record
        // of the conversation names.
        auto text = tail(path);
        const auto folder = ClaudeTranscript::lastWorkingFolder(text);
        // A transcript whose tail names no folder is kept, not skipped.
        if (folder && GenerationRunRule::isInside(*folder, m_skipped->string())) {
            continue;
        }
        return {std::move(path), std::move(text)};
    }
    // Reached when there are no transcripts or when each one was skipped.
    throw morvane::Failure<Failure>({Failure::Case::noSession});
}

std::filesystem::path ClaudeTranscriptReader::currentSession() const
{
    return current().transcript;
}

std::string ClaudeTranscriptReader::tail(const std::filesystem::path &transcript) const
{
    // Closed on every way out; an error while closing changes nothing read.
    // Checked again as it is opened: the folder and the file may have changed since the walk.
    const auto file = OwnedFile::open(transcript);
    if (!file) {
        throw systemError("Morvane could not open the transcript", transcript);
    }
    const int fd = file->descriptor.get();
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // A transcript of 300,000 bytes is read from byte 37,856, one shorter than the limit from its
    // beginning.
    if (size < 0 || ::lseek(fd, size >= tailBytes ? size - tailBytes : 0, SEEK_SET) < 0) {
        throw systemError("Morvane could not seek in the transcript", transcript);
    }
    std::string bytes;
    char buffer[65'536];
    // Keeps the reading bounded while a session is still adding to the file. The size is tested
    // between reads, so short reads can carry the result past the limit by less than one buffer.
    while (bytes.size() < static_cast<std::size_t>(tailBytes)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before it read anything, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            throw systemError("Morvane could not read the transcript", transcript);
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // The start may fall inside a multi-byte character; the stray bytes become U+FFFD and belong
    // to the first, cut line.
    return text::replacingInvalidUtf8(bytes);
}

std::string ClaudeTranscriptReader::lastAnswer() const
{
    auto found = current();
    // With a skipped folder, `current` has already read the tail; using it again means the answer
    // comes from the same bytes that decided the choice.
    if (!m_skipped) {
        found.tail = tail(found.transcript);
    }
    auto answer = ClaudeTranscript::lastAssistantText(found.tail);
    // Older sessions are not tried when the chosen one has no answer in its tail.
    if (!answer) {
        throw morvane::Failure<Failure>({Failure::Case::noAssistantText});
    }
    return std::move(*answer);
}

} // namespace morvane
