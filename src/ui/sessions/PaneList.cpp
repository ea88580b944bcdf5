/*
 * Sets up a list view for display only: it takes no selection and no keyboard focus, scrolls by
 * pixel and leaves the background of its viewport unfilled.
 */
#include "ui/sessions/PaneList.hpp"

#include "ui/sessions/SessionsLook.hpp"

namespace morvane {

PaneList::PaneList(double zoom, QWidget *parent) : QListView(parent)
{
    const SessionsLook look(this, zoom);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setViewportMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
}

} // namespace morvane
