#pragma once

// What the desktop says about appearance: whether it prefers dark colours, higher contrast,
// and fewer animations. Read from the desktop portal's settings over D-Bus and followed
// live through its change signal; without a portal, dark means the palette the platform
// gave the application at start is dark, and the other two are off.

#include <optional>

#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>

namespace morvane {

class DesktopAppearance final : public QObject {
    Q_OBJECT

public:
    // `startPalette`: the platform's palette before the program sets its own (the fallback
    // for dark). `connectToPortal` false keeps it off the bus (tests).
    explicit DesktopAppearance(const QPalette &startPalette, bool connectToPortal = true,
                               QObject *parent = nullptr);

    bool systemIsDark() const;
    bool increasedContrast() const { return m_increasedContrast; }
    bool reduceMotion() const { return m_reduceMotion; }

public slots:
    // The portal's SettingChanged signal; public so that a test can play the portal.
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

signals:
    void systemIsDarkChanged();
    void increasedContrastChanged();
    void reduceMotionChanged();

private:
    void apply(const QString &group, const QString &key, const QVariant &value);

    bool m_paletteIsDark;
    std::optional<unsigned> m_colorScheme; // the portal's: 0 no preference, 1 dark, 2 light
    bool m_increasedContrast = false;
    bool m_reduceMotion = false;
};

} // namespace morvane
