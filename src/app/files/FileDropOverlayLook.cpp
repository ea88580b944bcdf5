/*
 * Maps a drop verdict, together with the motion and transparency settings, to what the overlay
 * draws. The functions keep no state, so the caller asks again whenever the verdict or a setting
 * changes.
 */
#include "app/files/FileDropOverlayLook.hpp"

namespace morvane::FileDropOverlayLook {

using Case = FileDropTarget::State::Case;

bool isActive(const FileDropTarget::State &state)
{
    return state.opensSomething();
}

bool marches(const FileDropTarget::State &state, bool reduceMotion)
{
    return isActive(state) && !reduceMotion;
}

SrgbColor tint(const FileDropTarget::State &state, const MorvanePalette &palette)
{
    switch (state.tag()) {
    case Case::rejecting:
        return palette.negative;
    case Case::partial:
        return palette.branch;
    // Inactive shares the accepting look, so a state outside a drag still has a defined colour.
    case Case::accepting:
    case Case::inactive:
        break;
    }
    return palette.accent;
}

QString symbol(const FileDropTarget::State &state)
{
    switch (state.tag()) {
    case Case::partial:
        return QStringLiteral("exclamationmark.circle");
    case Case::rejecting:
        return QStringLiteral("xmark.circle");
    case Case::accepting:
    case Case::inactive:
        break;
    }
    return QStringLiteral("arrow.down.doc");
}

QString title(const FileDropTarget::State &state)
{
    return QString::fromStdString(state.title());
}

std::optional<QString> detail(const FileDropTarget::State &state)
{
    const auto text = state.detail();
    if (!text) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

QString accessibleLabel(const FileDropTarget::State &state)
{
    const auto more = detail(state);
    // A title "Open 2 files" with the detail "1 skipped" reads "Open 2 files. 1 skipped"; without
    // a detail no full stop is added.
    return more ? title(state) + QStringLiteral(". ") + *more : title(state);
}

Veil veil(bool reduceTransparency)
{
    // Without frosting the tint is stronger, 0.22 against 0.14.
    return reduceTransparency ? Veil{0.22, false} : Veil{0.14, true};
}

} // namespace morvane::FileDropOverlayLook
