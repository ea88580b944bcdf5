#pragma once

// The shared look handed down a tree of views: the palette, the typography, the text scale,
// the document font selection, the document direction and the select-all flag. A window root
// makes one for its subtree; a view finds the nearest one above it with `of`, or the defaults
// when there is none. Each value is inherited on its own: an environment nested in another
// (a document view's, which sets only the document values) reads every value it has not set
// from the environment above and passes on its changes. A setter that leaves a value equal
// refreshes nobody.

#include <optional>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/document/TextDirection.hpp"
#include "core/settings/AccessibilityPreferences.hpp"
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

    const MorvanePalette &palette() const;
    const Typography &typography() const;
    TextScale textScale() const;
    const FontSelection &fontSelection() const;
    TextDirection documentDirection() const;
    bool isEverythingSelected() const;
    const AccessibilityPreferences &accessibility() const;

    void setPalette(const MorvanePalette &palette);
    void setTypography(const Typography &typography);
    void setTextScale(TextScale scale);
    void setFontSelection(const FontSelection &selection);
    void setDocumentDirection(TextDirection direction);
    void setEverythingSelected(bool selected);
    void setAccessibility(const AccessibilityPreferences &preferences);

signals:
    void paletteChanged();
    void typographyChanged();
    void textScaleChanged();
    void fontSelectionChanged();
    void documentDirectionChanged();
    void everythingSelectedChanged();
    void accessibilityChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ViewEnvironment(); // the defaults, owned by no tree

    // The environment above this one's root, or the defaults.
    const ViewEnvironment &above() const;
    // Passes on the changes of the environment above to the values not set here. Redone
    // when a widget root moves to another parent, and on any read that finds another
    // environment above (a plain object's move sends no event).
    void followAbove() const;
    const ViewEnvironment &currentAbove() const;

    // Absent: not set here, read from above.
    std::optional<MorvanePalette> m_palette;
    std::optional<Typography> m_typography;
    std::optional<TextScale> m_textScale;
    std::optional<FontSelection> m_fontSelection;
    std::optional<TextDirection> m_documentDirection;
    std::optional<bool> m_isEverythingSelected;
    std::optional<AccessibilityPreferences> m_accessibility;

    mutable QPointer<const ViewEnvironment> m_followed;
    mutable std::vector<QMetaObject::Connection> m_following;
};

} // namespace morvane
