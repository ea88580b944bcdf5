#include "core/files/FileFormatRule.hpp"

namespace morvane::FileFormatRule {

const std::set<std::string, std::less<>> &markdownTypeIdentifiers()
{
    // The registered type first, then the older unregistered name that shared MIME
    // databases still report for some files.
    static const std::set<std::string, std::less<>> identifiers{"text/markdown", "text/x-markdown"};
    return identifiers;
}

const std::set<std::string, std::less<>> &markdownExtensions()
{
    static const std::set<std::string, std::less<>> extensions{
        "md", "markdown", "mdown", "mkd", "mdwn", "mmd", "multimarkdown"};
    return extensions;
}

} // namespace morvane::FileFormatRule
