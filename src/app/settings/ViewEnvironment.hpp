#pragma once

// The shared look handed down a tree of views: the palette, the typography, the text scale,
// the document font selection, the document direction and the select-all flag. A window root makes one for its
// subtree; a view finds the nearest one above it with `of`, or the defaults when there is
// none. A setter that leaves a value equal refreshes nobody.

#include <QObject>

#include "core/parsing/TextDirection.hpp"
#include "core/settings/FontSelection.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "core/settings/TextScale.hpp"
#include "core/settings/Typography.hpp"

namespace morvane {

class ViewEnvironment final : public QObject {
    Q_OBJECT

public:
    // Serves `root` and everything beneath it; owned by `root`.
    explicit ViewEnvironment(QObject *root);

    // The environment of the nearest ancestor of `object` (itself included) that has one;
    // the defaults when none does.
    static const ViewEnvironment &of(const QObject *object);

    const MorvanePalette &palette() const { return m_palette; }
    const Typography &typography() const { return m_typography; }
    TextScale textScale() const { return m_textScale; }
    const FontSelection &fontSelection() const { return m_fontSelection; }
    TextDirection documentDirection() const { return m_documentDirection; }
    bool isEverythingSelected() const { return m_isEverythingSelected; }

    void setPalette(const MorvanePalette &palette);
    void setTypography(const Typography &typography);
    void setTextScale(TextScale scale);
    void setFontSelection(const FontSelection &selection);
    void setDocumentDirection(TextDirection direction);
    void setEverythingSelected(bool selected);

signals:
    void paletteChanged();
    void typographyChanged();
    void textScaleChanged();
    void fontSelectionChanged();
    void documentDirectionChanged();
    void everythingSelectedChanged();

private:
    ViewEnvironment() = default; // the defaults, owned by no tree

    MorvanePalette m_palette = MorvanePalette::dark();
    Typography m_typography = Typography::standard();
    TextScale m_textScale = TextScale::standard();
    FontSelection m_fontSelection = FontSelection::standard();
    TextDirection m_documentDirection = TextDirection::leftToRight;
    bool m_isEverythingSelected = false;
};

} // namespace morvane
