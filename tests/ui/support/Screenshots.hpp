#pragma once

// What the picture tests share: the application prepared with the bundled fonts, the
// light and the dark theme, the main window over a library of clips, and the pictures
// written as PNG files to $MORVANE_SCREENSHOTS when it is set (`make screenshots`). The
// test main gives the application's palette, style and font back after every test.

#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::test {

struct NamedTheme {
    const char *name;
    MorvanePalette palette;
};

// The two themes most pictures are taken in.
inline std::vector<NamedTheme> lightAndDark()
{
    return {{"light", MorvanePalette::light()}, {"dark", MorvanePalette::dark()}};
}

// The interface font the program sets on its windows.
inline QFont interfaceFont()
{
    return TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular);
}

// One test's pictures: the application and its fonts ready, and the folder the pictures go
// to, if any.
class Screenshots {
public:
    Screenshots() : m_folder(qEnvironmentVariable("MORVANE_SCREENSHOTS"))
    {
        uiApplication();
        BundledFonts::registerAll();
        if (!m_folder.isEmpty()) {
            QDir().mkpath(m_folder);
        }
    }

    // Whether pictures are kept.
    bool keeps() const { return !m_folder.isEmpty(); }

    // Writes the picture as `name`.png when pictures are kept.
    void save(const QImage &picture, const QString &name) const
    {
        if (keeps()) {
            EXPECT_TRUE(picture.save(QDir(m_folder).filePath(name + QStringLiteral(".png"))))
                << name.toStdString();
        }
    }

private:
    QString m_folder;
};

// Records a copied text in the shell's library, `secondsLater` after the one before.
inline void recordClip(Shell &shell, const std::string &text, const std::string &source,
                       double secondsLater, bool fromClaudeCode = false)
{
    shell.advance(secondsLater);
    ClipCapture capture;
    capture.rawText = text;
    capture.sourceApplicationName = source;
    capture.capturedAt = shell.now;
    capture.cameFromClaudeCode = fromClaudeCode;
    ASSERT_TRUE(shell.repository().record(capture)) << text;
}

// The library workspace with its panel shown and the newest clip selected.
inline void showNewestClip(Shell &shell)
{
    shell.settings().setShowsLibraryPanel(true);
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
    shell.environment->libraryModel().setSelection(
        LibrarySelection::clip(shell.repository().summaries().front().id()));
}

// The main window shown at the size of the pictures, in `palette`.
inline void showInTheme(MorvaneWindowController &controller, const MorvanePalette &palette)
{
    ThemeApplier::applyToApplication(palette);
    auto &window = controller.window();
    window.viewEnvironment().setPalette(palette);
    window.setFont(interfaceFont());
    controller.show();
    window.resize(1180, 760);
}

} // namespace morvane::test
