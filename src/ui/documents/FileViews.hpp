#pragma once

// The usual views of an open file in the reading pane: the file header (name, unsaved dot,
// status line, five buttons), the metadata row, and, while the file is edited, the source
// editor with its live preview, its history kept per file by `histories`.
//
//     DocumentViewer viewer(source, standardFileViews(source, files, histories, actions));

#include <string>

#include "app/library/FileActions.hpp"
#include "ui/documents/DocumentViewer.hpp"

namespace morvane {

class FileUndoRegistry;
class OpenFileStore;

// Everything passed must outlive the views; `home` is written "~" in the folder chip
// (empty: the current user's home folder).
DocumentViewer::FileViews standardFileViews(ReadingPaneSource &source, OpenFileStore &files,
                                            FileUndoRegistry &histories, FileActions actions,
                                            std::string home = {});

} // namespace morvane
