/*
 * Turns an open file and its hover state into the ready texts and flags of its row, and lists the
 * row's menu commands.
 */
#include "app/library/FileRowContent.hpp"

#include "core/document/BidiRules.hpp"
#include "core/files/FilePath.hpp"

namespace morvane {

std::string FileRowContent::folderLine(const TextFile &file, std::string_view home)
{
    return FilePath::homeShortened(file.url.parent_path().string(), home);
}

FileRowContent FileRowContent::make(const TextFile &file, bool isHovering, std::string_view home)
{
    FileRowContent content;
    // Name and folder are turned into display text separately, since each gets its own direction:
    // a right-to-left name may go with a left-to-right path.
    const auto name = BidiRules::display(file.displayName);
    content.name = name.text;
    content.nameDirection = name.direction;
    content.isUnsaved = hasUnsavedChanges(file);
    const auto folder = BidiRules::display(folderLine(file, home));
    content.folder = folder.text;
    content.folderDirection = folder.direction;
    content.showsClose = isHovering || content.isUnsaved;
    // Built from the file's own name rather than the display text above.
    content.accessibleLabel = accessibleLabelOf(file);
    return content;
}

std::string FileRowContent::accessibleLabelOf(const TextFile &file)
{
    return file.displayName + (hasUnsavedChanges(file) ? ", unsaved changes" : "");
}

std::vector<RowMenuItem> FileRowContent::menu()
{
    using Action = RowMenuItem::Action;
    return {
        {Action::reveal, "Show in Folder"},
        {Action::reload, "Reload from disk"},
        {Action::separator, {}},
        {Action::close, "Close"},
    };
}

} // namespace morvane
