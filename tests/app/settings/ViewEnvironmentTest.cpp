/*
 * Checks how views read display settings from the nearest ViewEnvironment found on the way up the
 * QObject parent chain. The tests build small trees of plain QObjects, hang environments at chosen
 * points and read values back through ViewEnvironment::of(). A value that an environment does not
 * set comes from the next environment above, or from the defaults when there is none. QSignalSpy
 * counts then show that a changed signal goes out just when the value an environment reports
 * really changes.
 */
#include "app/settings/ViewEnvironment.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/settings/ThemePalettes.hpp"

namespace morvane {
namespace {

TEST(ViewEnvironment, ViewsWithoutAnEnvironmentReadTheDefaults)
{
    QObject lonely;
    const ViewEnvironment &environment = ViewEnvironment::of(&lonely);
    EXPECT_EQ(environment.palette(), MorvanePalette::dark());
    EXPECT_EQ(environment.typography(), Typography::standard());
    EXPECT_EQ(environment.textScale(), TextScale::standard());
    EXPECT_EQ(environment.fontSelection(), FontSelection::standard());
    EXPECT_FALSE(environment.isEverythingSelected());
    EXPECT_EQ(environment.documentDirection(), TextDirection::leftToRight);
    // The addresses are compared, not the values: a null view and a view without an environment
    // share one default object.
    EXPECT_EQ(&ViewEnvironment::of(nullptr), &environment);
}

TEST(ViewEnvironment, ViewsReadTheNearestEnvironmentAbove)
{
    QObject window;
    auto *windowEnvironment = new ViewEnvironment(&window);
    auto *panel = new QObject(&window);
    auto *document = new QObject(panel);
    auto *documentEnvironment = new ViewEnvironment(document);
    auto *paragraph = new QObject(document);
    // The panel has no environment of its own, so the search climbs to its parent. The window
    // finds the environment among its own children, which means the search begins at the object it
    // was given.
    EXPECT_EQ(&ViewEnvironment::of(panel), windowEnvironment);
    EXPECT_EQ(&ViewEnvironment::of(&window), windowEnvironment);
    EXPECT_EQ(&ViewEnvironment::of(paragraph), documentEnvironment);
    // An environment passed in as the view resolves to itself, not to the one above it.
    EXPECT_EQ(&ViewEnvironment::of(documentEnvironment), documentEnvironment);
}

TEST(ViewEnvironment, ANestedEnvironmentInheritsEveryValueItDoesNotSet)
{
    QObject window;
    auto *windowEnvironment = new ViewEnvironment(&window);
    windowEnvironment->setPalette(ThemePalettes::nord());
    auto *document = new QObject(&window);
    auto *documentEnvironment = new ViewEnvironment(document);
    const FontSelection serif{"Lora", "Frank Ruhl Libre"};
    documentEnvironment->setFontSelection(serif);
    auto *paragraph = new QObject(document);

    // The window's palette reaches the paragraph through the document's environment.
    EXPECT_EQ(ViewEnvironment::of(paragraph).palette(), ThemePalettes::nord());
    EXPECT_EQ(ViewEnvironment::of(paragraph).fontSelection(), serif);

    // The spies are attached after the first setters have run, so the counts cover just the three
    // calls below.
    QSignalSpy palette(documentEnvironment, &ViewEnvironment::paletteChanged);
    QSignalSpy selection(documentEnvironment, &ViewEnvironment::fontSelectionChanged);
    QSignalSpy scale(documentEnvironment, &ViewEnvironment::textScaleChanged);
    windowEnvironment->setPalette(ThemePalettes::oneLight());                  // passed on
    windowEnvironment->setFontSelection(FontSelection{"Inter", std::nullopt}); // set below
    documentEnvironment->setTextScale(TextScale::standard()); // equal to what it inherits
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(scale.count(), 0);
    EXPECT_EQ(documentEnvironment->palette(), ThemePalettes::oneLight());
    EXPECT_EQ(documentEnvironment->fontSelection(), serif);

    // A view built apart and then placed in the window follows the window from then on.
    QObject apart;
    auto *latecomer = new ViewEnvironment(&apart);
    // The move reparents apart, not latecomer itself, so the environment above cannot be fixed
    // once at construction.
    apart.setParent(&window);
    EXPECT_EQ(latecomer->palette(), ThemePalettes::oneLight());
    QSignalSpy latePalette(latecomer, &ViewEnvironment::paletteChanged);
    windowEnvironment->setPalette(MorvanePalette::light());
    EXPECT_EQ(latePalette.count(), 1);
    // A QObject deletes its children, and apart lives on the stack, so it leaves the window before
    // the two are destroyed.
    apart.setParent(nullptr);
}

TEST(ViewEnvironment, AnEqualValueRefreshesNobody)
{
    QObject window;
    auto *environment = new ViewEnvironment(&window);
    QSignalSpy palette(environment, &ViewEnvironment::paletteChanged);
    QSignalSpy scale(environment, &ViewEnvironment::textScaleChanged);
    QSignalSpy selected(environment, &ViewEnvironment::everythingSelectedChanged);
    QSignalSpy direction(environment, &ViewEnvironment::documentDirectionChanged);
    environment->setPalette(MorvanePalette::dark());
    // 1.02 is no step of its own: it lands on the standard scale, which the environment already
    // reports, so nothing is emitted.
    environment->setTextScale(TextScale::nearest(1.02));
    environment->setEverythingSelected(false);
    environment->setDocumentDirection(TextDirection::leftToRight);
    // Counts cannot be negative, so a sum of zero means that none of the four signals went out.
    EXPECT_EQ(palette.count() + scale.count() + selected.count() + direction.count(), 0);
    environment->setPalette(ThemePalettes::nord());
    environment->setTextScale(TextScale{5});
    environment->setEverythingSelected(true);
    environment->setDocumentDirection(TextDirection::rightToLeft);
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(scale.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(direction.count(), 1);
    EXPECT_EQ(environment->palette(), ThemePalettes::nord());
}

} // namespace
} // namespace morvane
