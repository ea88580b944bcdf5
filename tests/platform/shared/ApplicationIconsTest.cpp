/*
 * Checks the way from a desktop entry to an icon: first reading the icon key out of an entry's
 * text, then looking up an application id among the entries of a temporary XDG data folder.
 */
#include "platform/shared/ApplicationIcons.hpp"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "support/BuildPaths.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

TEST(ApplicationIcons, ReadsTheIconKeyOfTheMainGroupOnly)
{
    EXPECT_EQ(ApplicationIcons::iconKey("[Desktop Entry]\nName=Editor\nIcon = editor-app\n"),
              "editor-app");
    // Three near misses surround the right line: an Icon in an action group, a localised Icon[de],
    // and a key that merely starts with Icon.
    EXPECT_EQ(ApplicationIcons::iconKey("[Desktop Action new]\nIcon=other\n[Desktop Entry]\n"
                                        "Icon[de]=lokal\nIconic=no\nIcon=/opt/app/icon.svg\n"),
              "/opt/app/icon.svg");
    EXPECT_EQ(ApplicationIcons::iconKey("[Desktop Entry]\nName=No icon\n"), "");
}

// The id comes with a clip from outside: it names one entry and never a path.
TEST(ApplicationIcons, FindsAnEntryByIdAndNeverLeavesTheApplicationsFolders)
{
    test::TempDir home;
    const QString data = QString::fromStdString((home / "data").string());
    QDir().mkpath(data + "/applications");
    QFile entry(data + "/applications/org.example.Editor.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Editor\nIcon=" + QByteArray(build::fixturesDirectory()) +
                "/../../resources/icons/morvane.svg\n");
    // Closing flushes the buffered text, so the lookup reads a complete entry.
    entry.close();
    // Lies one level above the applications folder, so "../outside" would reach a real file if the
    // id were used as a path.
    QFile outside(data + "/outside.desktop");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("[Desktop Entry]\nIcon=/etc/hostname\n");
    outside.close();
    qputenv("XDG_DATA_HOME", data.toUtf8());

    EXPECT_TRUE(ApplicationIcons::lookup("org.example.Editor").has_value());
    EXPECT_FALSE(ApplicationIcons::lookup("org.example.Missing").has_value());
    EXPECT_FALSE(ApplicationIcons::lookup("../outside").has_value());
    EXPECT_FALSE(ApplicationIcons::lookup("").has_value());
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace morvane
