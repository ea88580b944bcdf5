#pragma once

class QWidget;

namespace morvane {

// The height `widget` needs at `width`, measured afresh: the cached measures of its nested
// layouts are dropped first, since a change of text inside them does not reach them.
int fittingHeight(QWidget &widget, int width);

} // namespace morvane
