#pragma once

// The About tab: the program's name and version, that updates come with the package, the
// global shortcuts, where the library is kept and what leaves the computer, and the credits
// for the typefaces and themes.

#include <QWidget>

namespace morvane {

class CaptionText;
class SettingsStore;

class AboutPane : public QWidget {
    Q_OBJECT

public:
    AboutPane(const SettingsStore &settings, QString supportFolder, QWidget *parent = nullptr);

private:
    const SettingsStore &m_settings;
    QString m_supportFolder;
    CaptionText *m_storage;
};

} // namespace morvane
