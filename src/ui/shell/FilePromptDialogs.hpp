#pragma once

#include <QStringList>

#include "app/shell/AppEnvironment.hpp"

class QWidget;

namespace morvane {

// The file commands' questions as modal dialogs over `parent`, and "Show in Folder"
// through the desktop's file manager.
FilePrompts filePromptDialogs(QWidget *parent);

// The open panel's file types: first (and chosen) "Text and Markdown files" with every
// extension the program opens, then "All files".
QStringList openPanelFilters();

} // namespace morvane
