#include "platform/settings/DesktopAppearance.hpp"

#include <map>
#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A session bus of the tests' own, made this process's session bus. Qt connects to the
// session bus once per process and stays on it, so every test of a process shares the one
// bus, started by the first that asks; each test takes away what it put on it. It starts
// no services: a portal installed on the machine stays out of the tests.
class PrivateBus {
public:
    static PrivateBus &shared()
    {
        static PrivateBus bus;
        return bus;
    }
    const QString &address() const { return m_address; }

private:
    PrivateBus()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!m_folder.isValid() || !config.open(QIODevice::WriteOnly))
            return;
        config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                     "<auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(30000) && m_daemon.waitForReadyRead(30000)) {
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        }
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// The desktop portal's settings, as values per group and key, answered on a thread of their
// own: the program waits for its reads on the main thread.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(std::map<std::pair<QString, QString>, QVariant> values)
        : m_values(std::move(values))
    {
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != settingsInterface || message.member() != "Read")
            return false;
        const auto arguments = message.arguments();
        const auto found =
            m_values.find({arguments.value(0).toString(), arguments.value(1).toString()});
        connection.send(
            found == m_values.end()
                ? message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                           QStringLiteral("no such setting"))
                : message.createReply(QVariant::fromValue(QDBusVariant(found->second))));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    std::map<std::pair<QString, QString>, QVariant> m_values;
};

struct PortalOnBus {
    PortalOnBus(const QString &address, std::map<std::pair<QString, QString>, QVariant> values)
        : connection(QDBusConnection::connectToBus(address, QStringLiteral("fake-portal"))),
          portal(std::move(values))
    {
        thread.start();
        portal.moveToThread(&thread);
        registered = connection.registerService(portalService) &&
                     connection.registerVirtualObject(portalPath, &portal);
    }
    ~PortalOnBus()
    {
        connection.unregisterObject(portalPath);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    void change(const QString &group, const QString &key, const QVariant &value)
    {
        auto signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                 QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }

    QDBusConnection connection;
    QThread thread;
    FakePortal portal;
    bool registered = false;
};

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    return palette;
}

// The portal's answers decide, read before the first frame and followed as they change; a
// setting the portal does not have keeps its fallback.
TEST(DesktopAppearanceTest, ReadsThePortalsSettingsAndFollowsThem)
{
    PrivateBus &bus = PrivateBus::shared();
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    PortalOnBus portal(bus.address(),
                       {{{"org.freedesktop.appearance", "color-scheme"}, QVariant(1u)},
                        {{"org.gnome.desktop.interface", "enable-animations"}, QVariant(false)}});
    ASSERT_TRUE(portal.registered);

    DesktopAppearance appearance(lightPalette());
    EXPECT_TRUE(appearance.systemIsDark()) << "the portal prefers dark over the light palette";
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_FALSE(appearance.increasedContrast()) << "a setting the portal lacks stays off";

    int darkChanges = 0;
    QObject::connect(&appearance, &DesktopAppearance::systemIsDarkChanged, [&] { ++darkChanges; });
    portal.change("org.freedesktop.appearance", "color-scheme", QVariant(2u));
    ASSERT_TRUE(QTest::qWaitFor([&] { return darkChanges == 1; }, 30000));
    EXPECT_FALSE(appearance.systemIsDark());
    portal.change("org.freedesktop.appearance", "contrast", QVariant(1u));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.increasedContrast(); }, 30000));
}

// A bus without a portal leaves the palette to say whether the desktop is dark.
TEST(DesktopAppearanceTest, WithoutAPortalThePaletteDecides)
{
    PrivateBus &bus = PrivateBus::shared();
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_TRUE(DesktopAppearance(dark).systemIsDark());
    EXPECT_FALSE(DesktopAppearance(lightPalette()).systemIsDark());
}

} // namespace
} // namespace morvane
