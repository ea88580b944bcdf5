#pragma once

// The small upper-case heading of a pane section, with an optional view at its trailing
// end.

#include <QWidget>

namespace morvane {

class PaneHeader : public QWidget {
    Q_OBJECT

public:
    // `trailing` (may be null) is taken over by the header.
    PaneHeader(const QString &title, QWidget *trailing, double zoom, QWidget *parent = nullptr);
    PaneHeader(const QString &title, double zoom, QWidget *parent = nullptr)
        : PaneHeader(title, nullptr, zoom, parent)
    {
    }
};

} // namespace morvane
