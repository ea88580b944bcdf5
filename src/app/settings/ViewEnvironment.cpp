#include "app/settings/ViewEnvironment.hpp"

namespace morvane {
namespace {

template <typename T> bool replace(T &field, const T &value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace

ViewEnvironment::ViewEnvironment(QObject *root) : QObject(root) {}

const ViewEnvironment &ViewEnvironment::of(const QObject *object)
{
    for (const QObject *node = object; node != nullptr; node = node->parent()) {
        if (const auto *own = qobject_cast<const ViewEnvironment *>(node)) {
            return *own;
        }
        if (const auto *environment =
                node->findChild<ViewEnvironment *>(QString(), Qt::FindDirectChildrenOnly)) {
            return *environment;
        }
    }
    static const ViewEnvironment defaults;
    return defaults;
}

void ViewEnvironment::setPalette(const MorvanePalette &palette)
{
    if (replace(m_palette, palette)) {
        emit paletteChanged();
    }
}

void ViewEnvironment::setTypography(const Typography &typography)
{
    if (replace(m_typography, typography)) {
        emit typographyChanged();
    }
}

void ViewEnvironment::setTextScale(TextScale scale)
{
    if (replace(m_textScale, scale)) {
        emit textScaleChanged();
    }
}

void ViewEnvironment::setFontSelection(const FontSelection &selection)
{
    if (replace(m_fontSelection, selection)) {
        emit fontSelectionChanged();
    }
}

void ViewEnvironment::setDocumentDirection(TextDirection direction)
{
    if (replace(m_documentDirection, direction)) {
        emit documentDirectionChanged();
    }
}

void ViewEnvironment::setEverythingSelected(bool selected)
{
    if (replace(m_isEverythingSelected, selected)) {
        emit everythingSelectedChanged();
    }
}

} // namespace morvane
