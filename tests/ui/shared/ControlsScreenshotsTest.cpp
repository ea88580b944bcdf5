// The standard controls in every palette of the eleven themes: radio buttons and check boxes
// (as the install sheet and the settings use them) stand out from the canvas, button and
// tooltip labels read on their faces, and a settings tab holding the keyboard focus never
// looks like the selected one. Each page is written as a PNG file to $MORVANE_SCREENSHOTS
// when it is set.

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/settings/ViewEnvironment.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "ui/sessions/InstallSheet.hpp"
#include "ui/sessions/SessionsWorkspaceFixture.hpp"
#include "ui/settings/SettingsTabItem.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/Screenshots.hpp"

namespace morvane {
namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// The strongest contrast of any pixel in the mark of a check box or radio button (the square
// at its leading edge) against the ground it stands on (its trailing corner), as the page
// shows it.
double markContrast(const QImage &page, QWidget *pageWidget, QAbstractButton *button)
{
    const QRect area(button->mapTo(pageWidget, QPoint(0, 0)), button->size());
    const QColor ground(page.pixel(area.right(), area.top()));
    const int side = std::min(area.height(), 22);
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.left() + side; ++x) {
            best = std::max(best, contrast(QColor(page.pixel(x, y)), ground));
        }
    }
    return best;
}

bool holdsColour(const QImage &picture, const QColor &wanted)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor seen(picture.pixel(x, y));
            if (std::abs(seen.red() - wanted.red()) + std::abs(seen.green() - wanted.green()) +
                    std::abs(seen.blue() - wanted.blue()) <
                12) {
                return true;
            }
        }
    }
    return false;
}

TEST(Screenshots, StandardControlsStayVisibleInEveryTheme)
{
    const test::Screenshots pictures;
    int pages = 0;
    for (const auto &theme : ThemeCatalog::themes()) {
        for (const auto &[polarity, palette] :
             {std::pair{"light", theme.light}, std::pair{"dark", theme.dark}}) {
            if (!palette) {
                continue;
            }
            SCOPED_TRACE(theme.id + " " + polarity);
            ++pages;
            ThemeApplier::applyToApplication(*palette);
            test::SessionsWorkspaceFixture workspace(*palette);
            QWidget page;
            auto *environment = new ViewEnvironment(&page);
            environment->setPalette(*palette);
            page.setFont(test::interfaceFont());
            page.setAutoFillBackground(true);
            auto *column = new QVBoxLayout(&page);
            auto *marks = new QHBoxLayout;
            auto *radioOff = new QRadioButton("Every tool");
            auto *radioOn = new QRadioButton("Only edits");
            radioOn->setChecked(true);
            auto *checkOff = new QCheckBox("Wrap my status line");
            auto *checkOn = new QCheckBox("Include sensitive clips");
            checkOn->setChecked(true);
            for (QWidget *mark :
                 std::initializer_list<QWidget *>{radioOff, radioOn, checkOff, checkOn}) {
                marks->addWidget(mark);
            }
            column->addLayout(marks);
            auto *tabs = new QHBoxLayout;
            auto *selected = new SettingsTabItem(SettingsTab::capture);
            selected->setChecked(true);
            auto *focused = new SettingsTabItem(SettingsTab::appearance);
            tabs->addWidget(selected);
            tabs->addWidget(focused);
            tabs->addStretch();
            column->addLayout(tabs);
            auto *sheet = new InstallSheet(workspace.integration, [] {});
            sheet->setFixedSize(600, 470);
            column->addWidget(sheet);
            page.show();
            page.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
            focused->setFocus(Qt::TabFocusReason);
            QTest::qWait(80);

            const QImage shown = page.grab().toImage();
            EXPECT_GE(markContrast(shown, &page, radioOff), 2.0);
            EXPECT_GE(markContrast(shown, &page, checkOff), 2.0);
            EXPECT_GE(markContrast(shown, &page, radioOn), 1.5);
            EXPECT_GE(markContrast(shown, &page, checkOn), 1.5);
            for (auto *mark : sheet->findChildren<QAbstractButton *>()) {
                if ((qobject_cast<QRadioButton *>(mark) || qobject_cast<QCheckBox *>(mark)) &&
                    mark->isVisible()) {
                    EXPECT_GE(markContrast(shown, &page, mark), 1.5) << mark->text().toStdString();
                }
            }
            // Labels on buttons and tooltips read on their faces.
            const QPalette applied = QApplication::palette();
            EXPECT_GE(
                contrast(applied.color(QPalette::Button), applied.color(QPalette::ButtonText)),
                4.5);
            EXPECT_GE(contrast(applied.color(QPalette::ToolTipBase),
                               applied.color(QPalette::ToolTipText)),
                      4.5);
            // The focused tab shows no accent: only the selected one is tinted and filled.
            ASSERT_TRUE(focused->hasFocus());
            EXPECT_FALSE(holdsColour(focused->grab().toImage(), color(palette->accent)));
            EXPECT_TRUE(holdsColour(selected->grab().toImage(), color(palette->accent)));

            pictures.save(
                shown, QString("controls-%1-%2").arg(QString::fromStdString(theme.id), polarity));
        }
    }
    EXPECT_EQ(ThemeCatalog::themes().size(), 11U);
    EXPECT_GE(pages, 11);
}

} // namespace
} // namespace morvane
