#pragma once

// The texts and actions of an open file's header and metadata row: the name as shown, the
// five buttons, and the chips for format, folder, encoding, line endings and unsaved edits.
// The unsaved dot, the save button's help and tint, and the "unsaved" chip all follow one
// test (the buffer differs from the saved text), so they change together.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "app/library/FileActions.hpp"
#include "core/document/TextDirection.hpp"
#include "core/files/TextFile.hpp"

namespace morvane {

class OpenFileStore;

namespace FileHeaderPresenter {

struct Name {
    QString text; // with direction marks
    TextDirection direction = TextDirection::leftToRight;
    QString toolTip; // the file's full path
};
Name name(const TextFile &file);

// Whether the header shows the unsaved dot.
bool showsUnsavedDot(const TextFile &file);
QString unsavedDotToolTip();

enum class Action { edit, save, reload, reveal, close };

struct Button {
    Action action = Action::edit;
    QString symbol;
    QString help; // tooltip and accessible name
    bool tintedWithAccent = false;
};
// The five buttons, left to right; none is ever disabled.
std::vector<Button> buttons(const TextFile &file);

// The edit switch goes to the open files; the other four to the shell's file actions.
void perform(Action action, const TextFile &file, OpenFileStore &files, const FileActions &actions);

struct Chip {
    QString symbol;
    QString text;
    bool tintedWithAccent = false;
};
// Format, folder, encoding, line endings and, with unsaved edits, "unsaved".
std::vector<Chip> chips(const TextFile &file, const std::string &home);

QString formatSymbol(ContentFormat format);
QString formatTitle(ContentFormat format);
// The folder holding the file, the home folder written "~".
QString folderText(const std::filesystem::path &url, const std::string &home);
QString encodingName(const DecodedText &decoded);
QString lineEndingText(const DecodedText &decoded);

} // namespace FileHeaderPresenter

} // namespace morvane
