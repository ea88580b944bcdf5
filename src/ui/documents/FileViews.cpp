/*
 * Bundles the callbacks that build an open file's header, metadata row and editor, and the one
 * that gives an existing editor a changed file. The callbacks hold references to the source, the
 * store and the histories, but their own copies of the actions and the home folder. Typed text
 * leaves the editor through `setBuffer` into the store under the file's id.
 */
#include "ui/documents/FileViews.hpp"

#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/shared/HomeFolder.hpp"
#include "core/text/Text.hpp"
#include "ui/documents/FileHeader.hpp"
#include "ui/documents/FileMetadataRow.hpp"
#include "ui/editor/FileEditorSplit.hpp"

namespace morvane {

DocumentViewer::FileViews standardFileViews(ReadingPaneSource &source, OpenFileStore &files,
                                            FileUndoRegistry &histories, FileActions actions,
                                            std::string home)
{
    // Settled once, before the lambda below copies it, so each metadata row shortens paths by the
    // same folder.
    if (home.empty()) {
        home = currentHomeFolder();
    }
    DocumentViewer::FileViews views;
    views.header = [&source, &files, actions](const TextFile &file, QWidget *parent) {
        return new FileHeader(source, files, file, actions, parent);
    };
    views.metadataRow = [home](const TextFile &file, QWidget *parent) {
        return new FileMetadataRow(file, home, parent);
    };
    views.editor = [&source, &files, &histories](const TextFile &file, QWidget *parent) {
        FileEditorSplit::Services services;
        services.setBuffer = [&files](const std::string &buffer, const Uuid &id) {
            files.setBuffer(buffer, id);
        };
        services.document = [&source](const TextFile &shown) { return *source.document(shown); };
        services.parse = [](const std::string &buffer) {
            // A buffer of nothing but white space gives the empty document without a run of the
            // parser.
            return text::trimmed(buffer).empty() ? ClaudeDocument::empty
                                                 : ClaudeResponseParser::parse(buffer);
        };
        services.copy = [&source](const std::string &text) { source.copy(text); };
        // The undo manager is looked up by file id, not made with the editor. The editor is also
        // the context of the palette connection below, so that connection ends with it and the
        // captured pointer is not used afterwards.
        auto *editor =
            new FileEditorSplit(file, histories.manager(file.id),
                                ViewEnvironment::of(parent).palette(), std::move(services), parent);
        // A change of theme recolours the open editor at once.
        QObject::connect(&ViewEnvironment::of(parent), &ViewEnvironment::paletteChanged, editor,
                         [editor] { editor->setPalette(ViewEnvironment::of(editor).palette()); });
        return editor;
    };
    views.updateEditor = [](QWidget *editor, const TextFile &file) {
        // The callback gets a plain QWidget; null or another kind of widget is left as it is.
        if (auto *split = qobject_cast<FileEditorSplit *>(editor)) {
            split->setFile(file);
        }
    };
    return views;
}

} // namespace morvane
