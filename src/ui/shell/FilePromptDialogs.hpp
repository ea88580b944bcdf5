#pragma once

#include "app/shell/AppEnvironment.hpp"

class QWidget;

namespace morvane {

// The file commands' questions as modal dialogs over `parent`, and "Show in Folder"
// through the desktop's file manager.
FilePrompts filePromptDialogs(QWidget *parent);

} // namespace morvane
