#pragma once

// Which program the desktop opens a type of file with, and making this program that one:
// the shared MIME database and `xdg-mime`, with this program's own desktop entry. The
// entry is installed for the user, pointing at the running program, when the desktop knows
// none by its id.

#include <filesystem>
#include <optional>
#include <string>

namespace morvane {

class DefaultApplications {
public:
    struct Handler {
        std::string id;   // "org.gnome.TextEditor.desktop"
        std::string name; // the entry's Name, or the id when there is no entry
    };

    virtual ~DefaultApplications() = default;

    // The MIME type the desktop knows Markdown by; absent when it knows none.
    virtual std::optional<std::string> markdownType() const = 0;
    // The program that opens `type`, absent when none is set.
    virtual std::optional<Handler> handler(const std::string &type) const = 0;
    // This program's desktop entry id.
    virtual std::string ownId() const = 0;
    // Makes this program the default for `type`; the error's message when that failed.
    // Blocks; safe on any thread.
    virtual std::optional<std::string> makeDefault(const std::string &type) = 0;
};

class XdgDefaultApplications final : public DefaultApplications {
public:
    // `program` is the executable a newly installed entry starts.
    explicit XdgDefaultApplications(std::filesystem::path program);

    std::optional<std::string> markdownType() const override;
    std::optional<Handler> handler(const std::string &type) const override;
    std::string ownId() const override { return "morvane.desktop"; }
    std::optional<std::string> makeDefault(const std::string &type) override;

    // The entry's text for a program at `program`.
    static std::string entryText(const std::filesystem::path &program);

private:
    std::filesystem::path m_program;
};

} // namespace morvane
