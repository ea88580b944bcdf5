#pragma once

// The icon of an installed application, found through its desktop entry: the entry named
// after the application id in the applications folders, and the icon its `Icon=` key names
// (an icon-theme name or an absolute file).

#include <optional>

#include <QIcon>
#include <QString>

namespace morvane::ApplicationIcons {

// Absent when no entry has that id, the entry names no icon, or the icon cannot be found.
std::optional<QIcon> lookup(const QString &applicationId);

// The `Icon=` value of the [Desktop Entry] group of a desktop file's text; empty if none.
QString iconKey(const QString &desktopEntry);

} // namespace morvane::ApplicationIcons
