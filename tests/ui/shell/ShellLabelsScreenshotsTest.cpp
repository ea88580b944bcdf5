// Pictures of the labels a user reads before any window opens or while the pointer rests: the
// tray menu, the utility rail's tooltips and the clip header's tooltips, in a light and a
// dark theme, written as PNG files to $MORVANE_SCREENSHOTS when it is set.

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/shell/Updater.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/documents/DocumentHeader.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/RailButton.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/shell/UtilityRail.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// The tooltip Qt shows for `widget`, pictured; null when none appeared.
QImage tooltipOf(QWidget *widget)
{
    QToolTip::showText(widget->mapToGlobal(widget->rect().center()), widget->toolTip(), widget);
    QWidget *tip = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (auto *top : QApplication::topLevelWidgets()) {
                if (top->inherits("QTipLabel") && top->isVisible()) {
                    tip = top;
                }
            }
            return tip != nullptr;
        },
        2000);
    QTest::qWait(50);
    const QImage picture = tip ? tip->grab().toImage() : QImage();
    QToolTip::hideText();
    QTest::qWait(30);
    return picture;
}

// The pictures one above another on the canvas colour.
QImage stacked(const std::vector<QImage> &pictures, const QColor &canvas)
{
    int width = 0;
    int height = 8;
    for (const auto &picture : pictures) {
        width = std::max(width, picture.width());
        height += picture.height() + 8;
    }
    QImage sheet(width + 16, height, QImage::Format_ARGB32);
    sheet.fill(canvas);
    QPainter painter(&sheet);
    int y = 8;
    for (const auto &picture : pictures) {
        painter.drawImage(8, y, picture);
        y += picture.height() + 8;
    }
    return sheet;
}

TEST(Screenshots, TrayMenuRailTooltipsAndClipHeaderTooltips)
{
    test::uiApplication();
    // The application palette goes back as it was for the tests that follow.
    struct Restore {
        QPalette palette = QApplication::palette();
        ~Restore() { QApplication::setPalette(palette); }
    } restore;
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    test::Shell shell;
    shell.settings().setShowsLibraryPanel(true);
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
    for (const char *text : {"R&D notes for the quarter", "git rebase -i origin/main",
                             "Q&A service returns 502 on /health"}) {
        shell.advance(40);
        ClipCapture capture;
        capture.rawText = text;
        capture.sourceApplicationName = "Terminal";
        capture.capturedAt = shell.now;
        ASSERT_TRUE(shell.repository().record(capture));
    }
    auto &library = shell.environment->libraryModel();
    library.setSelection(LibrarySelection::clip(shell.repository().summaries().front().id()));

    MorvaneWindowController controller(*shell.environment);
    auto &window = controller.window();
    window.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
    Updater updater;
    MenuBarView tray(*shell.environment, updater, {});
    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);
        window.viewEnvironment().setPalette(theme.palette);
        controller.show();
        window.resize(1180, 760);
        QTest::qWait(300);

        // The tray menu as the tray icon opens it.
        QMenu *menu = tray.menu();
        menu->popup(window.mapToGlobal(QPoint(60, 60)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(150);
        const QImage trayPicture = menu->grab().toImage();
        menu->hide();
        ASSERT_FALSE(trayPicture.isNull());

        auto *rail = window.findChild<UtilityRail *>();
        ASSERT_TRUE(rail);
        std::vector<QImage> railTips;
        for (auto *button : {rail->libraryButton(), rail->sessionsButton(), rail->panelButton()}) {
            railTips.push_back(tooltipOf(button));
            ASSERT_FALSE(railTips.back().isNull()) << button->toolTip().toStdString();
        }
        auto *current = QAccessible::queryAccessibleInterface(rail->libraryButton());
        ASSERT_TRUE(current);
        EXPECT_EQ(current->text(QAccessible::Name), "Library (Ctrl+1)");

        auto *header = window.findChild<DocumentHeader *>();
        ASSERT_TRUE(header);
        std::vector<QImage> headerTips;
        for (auto *button : header->buttons()) {
            EXPECT_FALSE(button->toolTip().contains(QChar(u'\u2318'))) << button->toolTip().toStdString();
            if (button->isEnabled()) {
                headerTips.push_back(tooltipOf(button));
                ASSERT_FALSE(headerTips.back().isNull()) << button->toolTip().toStdString();
            }
        }

        if (folder.isEmpty()) {
            continue;
        }
        const QDir out(folder);
        const QColor canvas = color(theme.palette.canvas);
        EXPECT_TRUE(trayPicture.save(out.filePath(QString("tray-menu-%1.png").arg(theme.name))));
        EXPECT_TRUE(stacked(railTips, canvas)
                        .save(out.filePath(QString("rail-tooltips-%1.png").arg(theme.name))));
        EXPECT_TRUE(stacked(headerTips, canvas)
                        .save(out.filePath(QString("clip-header-tooltips-%1.png").arg(theme.name))));
    }
}

} // namespace
} // namespace morvane
