#pragma once

// The command palette over the dimmed window: a backdrop over the whole of its parent and
// the panel near the top. It starts a fresh palette each time it is made; the shell makes
// it while the palette is open and removes it when the palette closes. A click on the
// backdrop closes the palette.

#include <QWidget>

#include "app/palette/CommandPalette.hpp"

namespace morvane {

class CommandPaletteView;
class LibraryModel;

class CommandPaletteOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr int topInset = 72;

    CommandPaletteOverlay(LibraryModel &library, PaletteHost host, QWidget *parent);

    CommandPalette &presenter() { return *m_presenter; }
    CommandPaletteView *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToParent();

    CommandPalette *m_presenter;
    CommandPaletteView *m_panel;
};

} // namespace morvane
