#pragma once

// The question before a destructive action: a warning box whose default is Cancel, the text
// shown as plain text, and one destructive button.

#include <QString>

class QWidget;

namespace morvane {

// True when the user pressed `action`.
bool confirmDestructive(QWidget *parent, const QString &title, const QString &question,
                        const QString &action);

} // namespace morvane
