/*
 * Resolves each look value by walking up the object tree: a getter returns the value set here or
 * asks the environment above, and the chain ends at a shared defaults object that has every value
 * set. Changes travel the other way, as each environment listens to the one above it and re-emits
 * the signals of values it has not set itself. The link upward is made at construction and renewed
 * after a move, either by the event filter or by the next inherited read.
 */
#include "app/settings/ViewEnvironment.hpp"

#include <QEvent>

namespace morvane {
namespace {

// Sets the value here; tells the readers only when what they read changes.
template <typename T> bool replace(std::optional<T> &field, const T &current, const T &value)
{
    // Compare before storing: when the field is already set, `current` refers to the field's own
    // content and would equal the new value afterwards.
    const bool differs = !(current == value);
    // Stored even when equal, so from now on the value is held here and later changes above no
    // longer reach it.
    field = value;
    return differs;
}

} // namespace

// Every field must be filled here: a getter that found one absent would look above, and nothing
// lies above the defaults.
ViewEnvironment::ViewEnvironment()
    : m_palette(MorvanePalette::dark()), m_typography(Typography::standard()),
      m_textScale(TextScale::standard()), m_fontSelection(FontSelection::standard()),
      m_documentDirection(TextDirection::leftToRight), m_isEverythingSelected(false),
      m_accessibility(AccessibilityPreferences{})
{
}

ViewEnvironment::ViewEnvironment(QObject *root) : QObject(root)
{
    if (root != nullptr) {
        // Watches the root for a change of parent, which may put another environment above this
        // one.
        root->installEventFilter(this);
    }
    followAbove();
}

const ViewEnvironment &ViewEnvironment::of(const QObject *object)
{
    for (const QObject *node = object; node != nullptr; node = node->parent()) {
        // An environment passed as the object, or met on the way up, answers for itself.
        if (const auto *own = qobject_cast<const ViewEnvironment *>(node)) {
            return *own;
        }
        // Direct children only: a deeper search could find the environment of a nested subtree,
        // which doesn't serve this node.
        if (const auto *environment =
                node->findChild<ViewEnvironment *>(QString(), Qt::FindDirectChildrenOnly)) {
            return *environment;
        }
    }
    static const ViewEnvironment defaults;
    return defaults;
}

const ViewEnvironment &ViewEnvironment::above() const
{
    const QObject *root = parent();
    // Starts at the root's parent, since a search from the root itself would find this environment
    // and an unset value would be asked of itself without end.
    return of(root != nullptr ? root->parent() : nullptr);
}

const ViewEnvironment &ViewEnvironment::currentAbove() const
{
    const ViewEnvironment &environment = above();
    // Also true when the followed environment has been destroyed, as the QPointer is then null.
    if (m_followed != &environment) {
        followAbove();
    }
    return environment;
}

void ViewEnvironment::followAbove() const
{
    // Old links go first, or a second call would deliver each change twice and a former
    // environment above would still be heard.
    for (const auto &connection : m_following) {
        disconnect(connection);
    }
    m_following.clear();
    m_followed = &above();
    // Passing a change on is a signal of this object, not a change of its own state.
    auto *self = const_cast<ViewEnvironment *>(this);
    const auto pass = [this, self](void (ViewEnvironment::*changed)(), auto isSetHere) {
        // Whether the value is set here is tested when the signal arrives, not when connecting, so
        // a setter needs no reconnection. The re-emitted signal in turn reaches environments
        // nested below.
        m_following.push_back(connect(m_followed.data(), changed, self, [self, changed, isSetHere] {
            if (!isSetHere(*self)) {
                emit(self->*changed)();
            }
        }));
    };
    pass(&ViewEnvironment::paletteChanged,
         [](const ViewEnvironment &e) { return e.m_palette.has_value(); });
    pass(&ViewEnvironment::typographyChanged,
         [](const ViewEnvironment &e) { return e.m_typography.has_value(); });
    pass(&ViewEnvironment::textScaleChanged,
         [](const ViewEnvironment &e) { return e.m_textScale.has_value(); });
    pass(&ViewEnvironment::fontSelectionChanged,
         [](const ViewEnvironment &e) { return e.m_fontSelection.has_value(); });
    pass(&ViewEnvironment::documentDirectionChanged,
         [](const ViewEnvironment &e) { return e.m_documentDirection.has_value(); });
    pass(&ViewEnvironment::everythingSelectedChanged,
         [](const ViewEnvironment &e) { return e.m_isEverythingSelected.has_value(); });
    pass(&ViewEnvironment::accessibilityChanged,
         [](const ViewEnvironment &e) { return e.m_accessibility.has_value(); });
}

bool ViewEnvironment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::ParentChange) {
        followAbove();
    }
    return QObject::eventFilter(watched, event);
}

// The reference may point into an environment further up, so it holds only while that one lives
// and keeps its value.
const MorvanePalette &ViewEnvironment::palette() const
{
    return m_palette ? *m_palette : currentAbove().palette();
}

const Typography &ViewEnvironment::typography() const
{
    return m_typography ? *m_typography : currentAbove().typography();
}

TextScale ViewEnvironment::textScale() const
{
    return m_textScale ? *m_textScale : currentAbove().textScale();
}

const FontSelection &ViewEnvironment::fontSelection() const
{
    return m_fontSelection ? *m_fontSelection : currentAbove().fontSelection();
}

TextDirection ViewEnvironment::documentDirection() const
{
    return m_documentDirection ? *m_documentDirection : currentAbove().documentDirection();
}

bool ViewEnvironment::isEverythingSelected() const
{
    // The condition tests presence, not the flag: a stored false is returned as it is and hides a
    // true from above.
    return m_isEverythingSelected ? *m_isEverythingSelected : currentAbove().isEverythingSelected();
}

const AccessibilityPreferences &ViewEnvironment::accessibility() const
{
    return m_accessibility ? *m_accessibility : currentAbove().accessibility();
}

void ViewEnvironment::setPalette(const MorvanePalette &palette)
{
    // The old value is the effective one, inherited or not, so setting what was already inherited
    // emits nothing. `this->` is needed because the parameter hides the getter.
    if (replace(m_palette, this->palette(), palette)) {
        emit paletteChanged();
    }
}

void ViewEnvironment::setTypography(const Typography &typography)
{
    if (replace(m_typography, this->typography(), typography)) {
        emit typographyChanged();
    }
}

void ViewEnvironment::setTextScale(TextScale scale)
{
    if (replace(m_textScale, textScale(), scale)) {
        emit textScaleChanged();
    }
}

void ViewEnvironment::setFontSelection(const FontSelection &selection)
{
    if (replace(m_fontSelection, fontSelection(), selection)) {
        emit fontSelectionChanged();
    }
}

void ViewEnvironment::setDocumentDirection(TextDirection direction)
{
    if (replace(m_documentDirection, documentDirection(), direction)) {
        emit documentDirectionChanged();
    }
}

void ViewEnvironment::setEverythingSelected(bool selected)
{
    // With no value set here or above, the old value is the default false, so passing false is
    // silent and passing true emits.
    if (replace(m_isEverythingSelected, isEverythingSelected(), selected)) {
        emit everythingSelectedChanged();
    }
}

void ViewEnvironment::setAccessibility(const AccessibilityPreferences &preferences)
{
    if (replace(m_accessibility, accessibility(), preferences)) {
        emit accessibilityChanged();
    }
}

} // namespace morvane
