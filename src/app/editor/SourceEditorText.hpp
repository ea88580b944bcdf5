#pragma once

// The text rules of the source editor: what a copy puts on the clipboard, and which syntax
// colours a file's lines.

#include <filesystem>
#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "core/files/FileTextCodec.hpp"

namespace morvane::SourceEditorText {

// The selected pieces joined by line feeds, every line feed then written as the file's own
// line ending, so a copy from a CR LF file pastes as CR LF.
QString copiedText(const QStringList &pieces, FileLineEnding lineEnding);

// The highlighter's language tag for a file: its extension in lower case, if any.
std::optional<std::string> languageFor(const std::filesystem::path &path);

} // namespace morvane::SourceEditorText
