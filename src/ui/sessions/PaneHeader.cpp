/*
 * Lays out a heading label, a stretch and, if given, a trailing widget in one row without margins,
 * so the stretch pushes the trailing widget to the far end.
 */
#include "ui/sessions/PaneHeader.hpp"

#include <QHBoxLayout>

#include "app/sessions/SessionComponents.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

PaneHeader::PaneHeader(const QString &title, QWidget *trailing, double zoom, QWidget *parent)
    : QWidget(parent)
{
    const SessionsLook look(this, zoom);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look.px(9));
    layout->addWidget(
        new SessionLabel(PaneHeaderRule::title(title),
                         {9.5, FontWeight::medium, &MorvanePalette::textTertiary, 0.9}, zoom),
        0, Qt::AlignVCenter);
    layout->addStretch(1);
    if (trailing != nullptr) {
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    // Keeps the title as passed in, not the form the label shows.
    setAccessibleName(title);
}

} // namespace morvane
