#pragma once

// What a row of the open files shows and offers: the name, the unsaved mark, the folder
// line, whether the close button shows, the accessible label and the context menu.

#include <string>
#include <string_view>
#include <vector>

#include "app/library/ClipCardContent.hpp"
#include "core/document/TextDirection.hpp"
#include "core/files/TextFile.hpp"

namespace morvane {

struct FileRowContent {
    std::string name;
    TextDirection nameDirection = TextDirection::leftToRight;
    bool isUnsaved = false;
    std::string folder;
    TextDirection folderDirection = TextDirection::leftToRight;
    // Shown while the row is hovered or the file has unsaved changes.
    bool showsClose = false;
    std::string accessibleLabel;

    static constexpr std::string_view unsavedHelp = "Unsaved changes";
    static constexpr std::string_view closeHelp = "Close this file";

    // `home` is the user's home folder, shortened to "~" at the start of the folder line.
    static FileRowContent make(const TextFile &file, bool isHovering, std::string_view home);
    // The folder that holds the file, a leading home folder written "~".
    static std::string folderLine(const TextFile &file, std::string_view home);
    // Any difference in the text, code unit for code unit, counts: a change between composed
    // and decomposed forms of a character is a change the file does not hold yet.
    static bool hasUnsavedChanges(const TextFile &file) { return file.hasUnsavedEdits(); }

    // The name, and ", unsaved changes" while there are some.
    static std::string accessibleLabelOf(const TextFile &file);

    static std::vector<RowMenuItem> menu();
};

} // namespace morvane
