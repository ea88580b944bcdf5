// Pictures of the labels a user reads before any window opens or while the pointer rests: the
// tray menu, the utility rail's tooltips and the clip header's tooltips, in a light and a
// dark theme, written as PNG files to $MORVANE_SCREENSHOTS when it is set.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/shell/Updater.hpp"
#include "ui/documents/DocumentHeader.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/RailButton.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/UtilityRail.hpp"
#include "ui/support/Screenshots.hpp"

namespace morvane {
namespace {

// The tooltip Qt shows for `widget`, pictured; null when none appeared. A tip closes itself
// when the activation of a window changes under it (as the display's window manager
// decides, after a menu closed), so it is shown again until one stays to be pictured.
QImage tooltipOf(QWidget *widget)
{
    QImage picture;
    for (int attempt = 0; attempt < 5 && picture.isNull(); ++attempt) {
        QToolTip::showText(widget->mapToGlobal(widget->rect().center()), widget->toolTip(), widget);
        QPointer<QLabel> tip;
        (void)QTest::qWaitFor(
            [&] {
                for (auto *top : QApplication::topLevelWidgets()) {
                    auto *label = qobject_cast<QLabel *>(top);
                    if (label && top->inherits("QTipLabel") && top->isVisible() &&
                        label->text() == widget->toolTip()) {
                        tip = label;
                    }
                }
                return tip != nullptr;
            },
            2000);
        QTest::qWait(50);
        if (tip && tip->isVisible()) {
            picture = tip->grab().toImage();
        }
    }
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
    const test::Screenshots pictures;
    test::Shell shell;
    for (const char *text : {"R&D notes for the quarter", "git rebase -i origin/main",
                             "Q&A service returns 502 on /health"}) {
        test::recordClip(shell, text, "Terminal", 40);
    }
    test::showNewestClip(shell);

    MorvaneWindowController controller(*shell.environment);
    auto &window = controller.window();
    Updater updater;
    MenuBarView tray(*shell.environment, updater, {}, QColor(Qt::darkRed));
    for (const auto &theme : test::lightAndDark()) {
        test::showInTheme(controller, theme.palette);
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
        // A screen reader hears which workspace is the current one.
        auto *current = QAccessible::queryAccessibleInterface(rail->libraryButton());
        ASSERT_TRUE(current);
        EXPECT_EQ(current->text(QAccessible::Name), "Library (Ctrl+1)");
        EXPECT_TRUE(current->state().selected);
        EXPECT_TRUE(current->state().checked);
        auto *other = QAccessible::queryAccessibleInterface(rail->sessionsButton());
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->state().selected);
        EXPECT_FALSE(other->state().checked);

        auto *header = window.findChild<DocumentHeader *>();
        ASSERT_TRUE(header);
        std::vector<QImage> headerTips;
        for (auto *button : header->buttons()) {
            EXPECT_FALSE(button->toolTip().contains(QChar(u'\u2318')))
                << button->toolTip().toStdString();
            if (button->isEnabled()) {
                headerTips.push_back(tooltipOf(button));
                ASSERT_FALSE(headerTips.back().isNull()) << button->toolTip().toStdString();
            }
        }

        const QColor canvas = color(theme.palette.canvas);
        pictures.save(trayPicture, QString("tray-menu-%1").arg(theme.name));
        pictures.save(stacked(railTips, canvas), QString("rail-tooltips-%1").arg(theme.name));
        pictures.save(stacked(headerTips, canvas),
                      QString("clip-header-tooltips-%1").arg(theme.name));
    }
}

} // namespace
} // namespace morvane
