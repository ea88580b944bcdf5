/*
 * Converts copied text to a file's line endings and derives a syntax tag from its path.
 */
#include "app/editor/SourceEditorText.hpp"

#include <algorithm>
#include <cctype>

namespace morvane::SourceEditorText {

QString copiedText(const QStringList &pieces, FileLineEnding lineEnding)
{
    QString text = pieces.join(QLatin1Char('\n'));
    switch (lineEnding) {
    case FileLineEnding::lf:
        break;
    case FileLineEnding::crlf:
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        break;
    case FileLineEnding::cr:
        text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        break;
    }
    return text;
}

std::optional<std::string> languageFor(const std::filesystem::path &path)
{
    std::string extension = path.extension().string();
    // The extension includes its dot: "notes." yields just ".", and "Makefile" or ".bashrc" yields
    // nothing, so none of them gets a tag.
    if (extension.size() < 2) {
        return std::nullopt;
    }
    extension.erase(0, 1);
    // Plain tolower is undefined for most negative values, hence unsigned char; "A.CPP" gives
    // "cpp".
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace morvane::SourceEditorText
