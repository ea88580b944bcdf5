/*
 * Answers which program opens a MIME type and makes this program the default, with `xdg-mime`
 * doing the asking and the setting. Callers get the Markdown type from the MIME database first and
 * pass it to `handler` or `makeDefault`. Both of those block while the tool runs. Making the
 * default first ensures that a desktop entry exists, since the tool is given only the entry's id.
 */
#include "platform/settings/DefaultApplications.hpp"

#include <chrono>
#include <string_view>
#include <system_error>

#include <QMimeDatabase>

#include "core/files/AtomicFile.hpp"
#include "core/files/FileFormatRule.hpp"
#include "core/text/Text.hpp"
#include "platform/clipboard/DesktopEntries.hpp"
#include "platform/shared/ProcessRunner.hpp"

namespace morvane {
namespace {

ProcessResult xdgMime(std::vector<std::string> arguments)
{
    ProcessRequest request;
    request.program = "xdg-mime";
    request.arguments = std::move(arguments);
    request.timeout = std::chrono::seconds(10);
    request.outputLimit = 64 * 1024;
    return runProcess(request);
}

// Meant for a result already judged a failure. The tool's own error text wins; if it is blank and
// the status is 3, the text is "xdg-mime failed with status 3."
std::string failureText(const ProcessResult &result)
{
    switch (result.ending) {
    case ProcessResult::Ending::failedToStart:
        return "xdg-mime could not be started; install xdg-utils.";
    case ProcessResult::Ending::timedOut:
        return "xdg-mime did not answer in time.";
    case ProcessResult::Ending::exited:
        break;
    }
    const auto message = text::trimmed(result.standardError);
    return message.empty() ? "xdg-mime failed with status " + std::to_string(result.status) + "."
                           : std::string(message);
}

// Keeps a desktop-entry value on one line; the path is the running program's own.
std::string quotedExec(const std::string &path)
{
    std::string out = "\"";
    for (const char c : path) {
        // Two readings undo this: the entry file's string escapes, then the quoting of the command
        // line. A dollar sign is written with two backslashes before it; the first reading leaves
        // one, and the second yields the plain dollar.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += "\\\\";
        }
        // A percent sign starts a field code in `Exec`, so a folder named `50%` is written as
        // `50%%`.
        if (c == '%') {
            out += '%';
        }
        if (c != '\n' && c != '\r') {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

XdgDefaultApplications::XdgDefaultApplications(std::filesystem::path program)
    : m_program(std::move(program))
{
}

std::optional<std::string> XdgDefaultApplications::markdownType() const
{
    const QMimeDatabase database;
    for (const auto &identifier : FileFormatRule::markdownTypeIdentifiers()) {
        // The first listed identifier the database knows wins, and it is returned as listed, not
        // under the database's own name for it.
        if (database.mimeTypeForName(QString::fromStdString(identifier)).isValid()) {
            return identifier;
        }
    }
    // Only the name is judged, so no such file needs to exist. The default type means that nothing
    // matched the extension.
    const auto byExtension = database.mimeTypeForFile("file.md", QMimeDatabase::MatchExtension);
    if (!byExtension.isDefault()) {
        return byExtension.name().toStdString();
    }
    return std::nullopt;
}

std::optional<DefaultApplications::Handler>
XdgDefaultApplications::handler(const std::string &type) const
{
    const auto result = xdgMime({"query", "default", type});
    const auto id = std::string(text::trimmed(result.standardOutput));
    // A failed run, an empty answer and an answer of several lines all count as no handler;
    // callers cannot tell them apart.
    if (result.ending != ProcessResult::Ending::exited || result.status != 0 || id.empty() ||
        id.find('\n') != std::string::npos) {
        return std::nullopt;
    }
    Handler handler{id, id};
    std::string_view bare = id;
    if (bare.ends_with(".desktop")) {
        // The suffix has 8 characters, so `org.gnome.TextEditor.desktop` is looked up as
        // `org.gnome.TextEditor`. The returned id keeps its suffix.
        bare.remove_suffix(8);
    }
    // The entries are held while their entry is read.
    const auto entries = DesktopEntries::installed();
    if (const auto *entry = entries.byId(bare)) {
        handler.name = entry->name;
    }
    return handler;
}

std::optional<std::string> XdgDefaultApplications::makeDefault(const std::string &type)
{
    const auto folders = DesktopEntries::applicationFolders();
    if (folders.empty()) {
        return "There is no folder for desktop entries (HOME is not set).";
    }
    bool known = false;
    for (const auto &folder : folders) {
        std::error_code error;
        // One entry in one folder is enough, and it is left as it is, whichever program it starts.
        // With the error argument, a missing folder counts as no entry instead of throwing.
        known = known || std::filesystem::is_regular_file(folder / ownId(), error);
    }
    if (!known) {
        std::error_code error;
        std::filesystem::create_directories(folders.front(), error);
        AtomicWriteOptions options;
        options.newFileMode = 0644;
        // This overwrites the error from creating the folder; if that failed, the write into it
        // fails too and supplies the message.
        error = AtomicFile::write(folders.front() / ownId(), entryText(m_program), options);
        if (error) {
            return "The desktop entry could not be written: " + error.message() + ".";
        }
    }
    const auto result = xdgMime({"default", ownId(), type});
    if (result.ending != ProcessResult::Ending::exited || result.status != 0) {
        // An entry written above stays in place when this step fails, so a second try finds it and
        // goes straight to `xdg-mime`.
        return failureText(result);
    }
    return std::nullopt;
}

std::string XdgDefaultApplications::entryText(const std::filesystem::path &program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Morvane\n"
           "Comment=Clipboard library, Markdown reader and Claude Code session monitor\n"
           "Exec=" +
           quotedExec(program.string()) +
           " %F\n"
           "Icon=morvane\n"
           "Terminal=false\n"
           "Categories=Development;Utility;\n"
           "MimeType=text/markdown;text/plain;\n"
           "StartupWMClass=morvane\n";
}

} // namespace morvane
