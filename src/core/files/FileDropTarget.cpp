/*
 * Judges dropped items by their path and directory flag alone, without reading them, and words the
 * outcome for the user. isOpenable decides for one item; openable filters with it and state counts
 * with it, so the files kept and the numbers shown agree. State then turns its case and counts
 * into a title and a detail line.
 */
#include "core/files/FileDropTarget.hpp"

#include <algorithm>

namespace morvane::FileDropTarget {

namespace {

// Takes what follows the last dot, lowering ASCII letters only. A leading dot counts too:
// ".gitignore" gives "gitignore", where path::extension() would give nothing. "Makefile" and
// "notes." both give an empty string.
std::string lowerExtension(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return extension;
}

bool endsWithSeparator(const std::filesystem::path &path)
{
    const std::string &text = path.native();
    return !text.empty() && text.back() == '/';
}

std::string lastComponent(const std::filesystem::path &path)
{
    std::filesystem::path trimmed = path;
    // A path ending in a slash has an empty filename, so "/a/b/" is cut to "/a/b" first, which
    // then gives "b".
    if (endsWithSeparator(trimmed) && trimmed.native().size() > 1) {
        trimmed = trimmed.parent_path();
    }
    return trimmed.filename().string();
}

} // namespace

std::string State::title() const
{
    switch (m_case) {
    case Case::accepting:
        return m_count == 1 ? "Open this file" : "Open " + std::to_string(m_count) + " files";
    case Case::rejecting:
        return m_reason;
    case Case::partial:
        return m_count == 1 ? "Open 1 file" : "Open " + std::to_string(m_count) + " files";
    case Case::inactive:
        break;
    }
    return {};
}

std::optional<std::string> State::detail() const
{
    if (m_case != Case::partial) {
        return std::nullopt;
    }
    return m_skipped == 1 ? std::string("1 item will be skipped")
                          : std::to_string(m_skipped) + " items will be skipped";
}

const std::set<std::string> &openableExtensions()
{
    // Entries must be in lower case and without the dot, as lowerExtension returns them, or they
    // never match.
    static const std::set<std::string> extensions{
        "md",   "markdown", "mdown", "mkd",   "mdwn",      "mmd",  "multimarkdown",
        "txt",  "text",     "log",   "json",  "yaml",      "yml",  "toml",
        "ini",  "conf",     "cfg",   "swift", "c",         "h",    "cpp",
        "hpp",  "m",        "mm",    "rs",    "go",        "py",   "rb",
        "js",   "ts",       "tsx",   "jsx",   "sh",        "bash", "zsh",
        "fish", "html",     "css",   "scss",  "xml",       "svg",  "sql",
        "csv",  "tsv",      "diff",  "patch", "gitignore", "env",
    };
    return extensions;
}

bool isOpenable(const DroppedURL &url)
{
    if (url.isDirectory || endsWithSeparator(url.path)) {
        return false;
    }
    const std::string extension = lowerExtension(url.path);
    // A name without an extension, such as "README", is accepted unseen.
    return extension.empty() || openableExtensions().contains(extension);
}

std::vector<DroppedURL> openable(const std::vector<DroppedURL> &urls)
{
    std::vector<DroppedURL> result;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(result), isOpenable);
    return result;
}

State state(const std::vector<DroppedURL> &urls)
{
    const int total = static_cast<int>(urls.size());
    const int accepted = static_cast<int>(std::count_if(urls.begin(), urls.end(), isOpenable));
    // Must come before the next test: an empty list also has no accepted items and would be shown
    // as a rejection.
    if (total == 0) {
        return State::inactive();
    }
    if (accepted == 0) {
        return State::rejecting(total == 1 ? "Morvane opens text files"
                                           : "None of these are text files");
    }
    if (accepted == total) {
        return State::accepting(total);
    }
    // Both counts are at least 1 here: five items of which three can be opened give partial(3, 2).
    return State::partial(accepted, total - accepted);
}

// Expects a list with nothing openable in it: the items are not tested again, so a text file
// passed here would still be called not one.
std::string rejection(const std::vector<DroppedURL> &urls)
{
    if (urls.empty()) {
        return "Morvane could not read that.";
    }
    if (urls.size() > 1) {
        return "None of those " + std::to_string(urls.size()) + " items are text files.";
    }
    const DroppedURL &url = urls.front();
    if (url.isDirectory || endsWithSeparator(url.path)) {
        return "Morvane opens files, not folders — \u201c" + lastComponent(url.path) +
               "\u201d is a folder.";
    }
    return "Morvane opens text files — \u201c" + lastComponent(url.path) + "\u201d is not one.";
}

} // namespace morvane::FileDropTarget
