/*
 * Tracks dark mode, contrast and reduced motion from the desktop's settings portal over the
 * session bus. The constructor reads the three values once and then subscribes to changes; both
 * ways end in `apply`, which stores a value and emits a signal only when the outcome differs.
 * Without a bus or a portal, the start palette decides dark mode and the other two keep their
 * initial values.
 */
#include "platform/settings/DesktopAppearance.hpp"

#include <utility>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace morvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
// These groups are both sent in the reads and compared in `apply`, so a setting added to one place
// needs its branch in the other.
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value)
{
    // Peels as many layers as there are: a variant holding a variant holding 1 comes out as 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    // Qt may hand over a value it has not decoded yet. Only a variant inside is taken out and
    // unwrapped further; other kinds are returned as they came.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            argument >> inner;
            return unwrap(inner.variant());
        }
    }
    return value;
}

} // namespace

// Lightness runs from 0 to 255, so a window colour of #202020 (32) counts as dark and #f0f0f0
// (240) as light. The palette is judged once, here.
DesktopAppearance::DesktopAppearance(const QPalette &startPalette, bool connectToPortal,
                                     QObject *parent)
    : QObject(parent), m_paletteIsDark(startPalette.color(QPalette::Window).lightness() < 128)
{
    if (!connectToPortal) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The reads go out together and are waited for together, one round trip before the first
    // frame; and straight to the portal, without the introspection of its whole object that
    // an interface object would ask for and parse first.
    struct Read {
        QString group;
        QString key;
        QDBusPendingCall call;
    };
    std::vector<Read> reads;
    for (auto [group, key] :
         {std::pair{appearanceGroup, QStringLiteral("color-scheme")},
          std::pair{appearanceGroup, QStringLiteral("contrast")},
          std::pair{gnomeInterfaceGroup, QStringLiteral("enable-animations")}}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        message << group << key;
        reads.push_back({group, key, bus.asyncCall(message)});
    }
    bool portalThere = false;
    for (Read &read : reads) {
        // All calls are already on their way, so the total wait is about that of the slowest
        // reply, not the sum of the three.
        read.call.waitForFinished();
        const QDBusMessage reply = read.call.reply();
        // Any other reply, even an error about an unknown setting, shows that a portal is there. A
        // setting whose read failed keeps its initial value.
        portalThere = portalThere || reply.errorName() !=
                                         QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // Signals emitted from here reach nobody, as nothing can be connected to an object
            // still being built.
            apply(read.group, read.key, unwrap(reply.arguments().front()));
        }
    }
    if (!portalThere) {
        return;
    }
    // The slot is found by its text signature at run time, so renaming it or changing its
    // parameters breaks the connection without a compile error.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

bool DesktopAppearance::systemIsDark() const
{
    if (m_colorScheme == 1u) {
        return true;
    }
    if (m_colorScheme == 2u) {
        return false;
    }
    // Reached when the portal gave no preference or no value at all.
    return m_paletteIsDark;
}

void DesktopAppearance::portalSettingChanged(const QString &group, const QString &key,
                                             const QDBusVariant &value)
{
    // The portal announces changes of other settings too; those match no branch in `apply` and
    // have no effect.
    apply(group, key, unwrap(value.variant()));
}

void DesktopAppearance::apply(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearanceGroup && key == QStringLiteral("color-scheme")) {
        // The effective answer is compared, not the raw number: with a dark palette, going from 0
        // to 1 stays dark and emits nothing, while going from 1 to 2 emits.
        const bool wasDark = systemIsDark();
        m_colorScheme = value.toUInt();
        if (systemIsDark() != wasDark) {
            emit systemIsDarkChanged();
        }
    } else if (group == appearanceGroup && key == QStringLiteral("contrast")) {
        const bool increased = value.toUInt() == 1u;
        if (increased != m_increasedContrast) {
            m_increasedContrast = increased;
            emit increasedContrastChanged();
        }
    } else if (group == gnomeInterfaceGroup && key == QStringLiteral("enable-animations")) {
        // The desktop says whether animations are on, the member whether to reduce them, hence the
        // negation.
        const bool reduce = !value.toBool();
        if (reduce != m_reduceMotion) {
            m_reduceMotion = reduce;
            emit reduceMotionChanged();
        }
    }
}

} // namespace morvane
