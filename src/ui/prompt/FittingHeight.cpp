/*
 * Invalidates the layouts under a widget, then measures it through heightForWidth where it
 * supports that and through its size hint otherwise.
 */
#include "ui/prompt/FittingHeight.hpp"

#include <algorithm>

#include <QLayout>
#include <QWidget>

namespace morvane {

int fittingHeight(QWidget &widget, int width)
{
    for (QLayout *layout : widget.findChildren<QLayout *>()) {
        layout->invalidate();
    }
    if (QLayout *layout = widget.layout()) {
        layout->invalidate();
    }
    const int height =
        widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    // A CapturePromptHost with nothing pending reports 0, which becomes 1 here.
    return std::max(height, 1);
}

} // namespace morvane
