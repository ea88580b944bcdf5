// Pictures of every control of the kit in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`); without it the pictures are
// still drawn, and must not come out empty.

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/shared/FormatIcon.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/IconButton.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/shared/PanelBackground.hpp"
#include "ui/shared/PixelGlyph.hpp"
#include "ui/shared/RailButton.hpp"
#include "ui/shared/ReadingMarker.hpp"
#include "ui/shared/SourceAppIcon.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Sends the enter event straight to the widget, so the real pointer plays no part. Delivery is
// synchronous, which lets the event live on the stack. No leave event follows, so the hover look
// lasts into the picture.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

// Lays the widgets side by side in a new holder. Adding them to the layout makes the holder their
// parent, so they are deleted with it. The parent may be null, as in the gallery, where add()
// hands the finished holder to the page.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget *widget : widgets) {
        // Centring vertically keeps a widget at its own height instead of stretching it to the
        // tallest one in the row; the stretch after the loop takes the spare width.
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    }
    layout->addStretch();
    return holder;
}

// One named section of the gallery per control.
struct Section {
    // The name serves twice: as the caption on the page and as the first part of the section's
    // file name, so it must be unique and fit for a file name.
    QString name;
    // Not owned here: the page is the parent, so the pointer is good as long as the page lives.
    QWidget *widget;
};

// Builds one widget per section, in the order the page shows them from top to bottom. Nothing is
// placed here; the caller puts the returned widgets into its grid.
std::vector<Section> buildGallery(QWidget *page, const MorvanePalette &palette)
{
    std::vector<Section> sections;
    const auto add = [&](const QString &name, QWidget *widget) {
        // Reparenting a widget hides it, so this has to happen before the page is shown; showing
        // the page then shows its children too.
        widget->setParent(page);
        sections.push_back({name, widget});
    };

    {
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        for (const bool raised : {false, true}) {
            auto *panel = new PanelBackground(raised);
            panel->setFixedSize(180, 70);
            auto *inner = new QVBoxLayout(panel);
            inner->setContentsMargins(12, 10, 12, 10);
            inner->addWidget(new QLabel(raised ? "Raised panel" : "Panel"));
            layout->addWidget(panel);
        }
        layout->addStretch();
        add("panel-background", holder);
    }
    {
        auto *prompt = new PixelGlyph(PixelGlyph::terminalPrompt(), color(palette.accent));
        prompt->setFixedSize(28, 28);
        auto *sparkle = new PixelGlyph(PixelGlyph::sparkle(), color(palette.textTertiary));
        sparkle->setFixedSize(28, 28);
        add("pixel-glyph", row(nullptr, {prompt, sparkle}));
    }
    {
        auto *hovered = new RailButton("circle.dotted", false, "Show Sessions");
        hover(hovered);
        add("rail-button",
            row(nullptr,
                {new RailButton("square.stack", true, "Show Library"), hovered,
                 new RailButton("magnifyingglass", false, "Search"),
                 new RailButton(false, "Answer",
                                [](QPainter &painter, const QRectF &rect, const QColor &tint) {
                                    // Without a pen the cells are filled squares with no outline
                                    // that would widen them. The cells are computed for the size
                                    // alone, starting at the origin, so each is moved to the
                                    // corner of the rectangle the button passes in.
                                    painter.setPen(Qt::NoPen);
                                    painter.setBrush(tint);
                                    for (const QRectF &cell : PixelGlyphLayout::cells(
                                             PixelGlyphLayout::sparkle(), rect.size())) {
                                        painter.drawRect(cell.translated(rect.topLeft()));
                                    }
                                })}));
    }
    {
        auto *hovered = new IconButton("doc.on.doc", "Copy", std::nullopt);
        hover(hovered);
        add("icon-button",
            row(nullptr, {new IconButton("xmark", "Close", std::nullopt), hovered,
                          new IconButton("star.fill", "Favourite", color(palette.accent)),
                          new IconButton("trash.slash", "Delete", color(palette.negative))}));
    }
    // One chip for each kind of content: a symbol, a format icon, a symbol in a given colour, and
    // text alone.
    add("meta-chip",
        row(nullptr,
            {new MetaChip(QString("clock"), nullptr, "2 min. ago", std::nullopt),
             new MetaChip(std::nullopt, new FormatIcon(ContentFormat::json, 11), "JSON",
                          std::nullopt),
             new MetaChip(QString("arrow.triangle.branch"), nullptr, "main", color(palette.branch)),
             new MetaChip(std::nullopt, nullptr, "1,204 characters", std::nullopt)}));
    {
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setSpacing(14);
        // Walks the enum's own table of cases, so a format added to that table gets its picture
        // without a change here.
        for (const auto &[format, name] : RawEnumTraits<ContentFormat>::cases) {
            auto *icon = new FormatIcon(format, 18);
            // The length is passed along because the name need not end in a null character.
            icon->setToolTip(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
            layout->addWidget(icon);
        }
        layout->addStretch();
        add("format-icon", holder);
    }
    // The three icons cover a name without an identifier, an identifier with a name, and neither
    // of the two.
    add("source-app-icon",
        row(nullptr, {new SourceAppIcon(std::nullopt, QString("Claude"), 22),
                      new SourceAppIcon(QString("org.example.Missing"), QString("Editor"), 22),
                      new SourceAppIcon(std::nullopt, std::nullopt, 22)}));
    {
        auto *on = new GlassSwitch;
        on->setOn(true);
        auto *hovered = new GlassSwitch;
        hover(hovered);
        auto *labelled = new GlassSwitch(QString("Watch automatically"));
        labelled->setFixedWidth(240);
        labelled->setOn(true);
        add("glass-switch", row(nullptr, {new GlassSwitch, on, hovered, labelled}));
    }
    {
        auto *reader = new QWidget;
        reader->setFixedSize(420, 150);
        auto *layout = new QVBoxLayout(reader);
        // The wide left margin leaves room for the marker, which is drawn to the left of the block
        // it belongs to.
        layout->setContentsMargins(40, 10, 10, 10);
        BlockBounds anchors;
        int index = 0;
        for (const char *text : {"A heading", "The paragraph being read, beside the marker.",
                                 "Another paragraph below it."}) {
            auto *block = new QLabel(text);
            layout->addWidget(block);
            // The index grows with each label, giving blocks 0, 1 and 2, and setBlock(1) below
            // picks the middle one. The labels are not laid out yet, so the marker has to follow
            // them when the layout moves them.
            anchors.merge(BlockBounds::of(index++, block));
        }
        auto *marker = new ReadingMarker(reader);
        marker->setAnchors(anchors);
        marker->setBlock(1);
        add("reading-marker", reader);
    }
    {
        auto *content = new QLabel("Focused area");
        content->setAlignment(Qt::AlignCenter);
        content->setAutoFillBackground(true);
        content->setBackgroundRole(QPalette::Base);
        auto *focused = new FocusRing(content, 4, 6);
        focused->setFixedSize(200, 80);
        // The state is set by hand rather than by giving keyboard focus, so the picture does not
        // depend on the window being active.
        focused->setFocused(true);
        auto *other = new QLabel("Unfocused area");
        other->setAlignment(Qt::AlignCenter);
        other->setAutoFillBackground(true);
        other->setBackgroundRole(QPalette::Base);
        auto *unfocused = new FocusRing(other, 4, 6);
        unfocused->setFixedSize(200, 80);
        add("focus-ring", row(nullptr, {focused, unfocused}));
    }
    {
        const QString path = "/home/someone/projects/morvane/docs/notes/reading.md";
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        for (const auto mode : {Qt::ElideLeft, Qt::ElideMiddle, Qt::ElideRight}) {
            auto *label = new ElidedLabel(path, mode);
            // Far narrower than the 52 characters of the path need, so each mode has to cut and
            // the three rows differ in where the ellipsis stands.
            label->setFixedWidth(200);
            layout->addWidget(label);
        }
        add("elided-label", holder);
    }
    return sections;
}

TEST(Screenshots, EveryKitComponentInALightAndADarkTheme)
{
    // The application must exist before the first widget, and the fonts must be registered before
    // the page asks for one, or the pictures would be drawn with a fallback font.
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
        {"tokyo-night", *ThemeCatalog::theme("tokyo-night").dark},
    };
    for (const auto &theme : themes) {
        // Runs before the widgets are made, so they start out with the theme's palette. The page
        // is a new one in each round, and no widget carries colours over from the theme before.
        ThemeApplier::applyToApplication(theme.palette);
        QWidget page;
        auto *environment = new ViewEnvironment(&page);
        // Set before the gallery is built, so the controls placed under the page can find this
        // palette from the start.
        environment->setPalette(theme.palette);
        page.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        page.setAutoFillBackground(true);
        auto *layout = new QGridLayout(&page);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setHorizontalSpacing(20);
        layout->setVerticalSpacing(14);
        const auto sections = buildGallery(&page, theme.palette);
        int line = 0;
        for (const Section &section : sections) {
            auto *caption = new QLabel(section.name, &page);
            caption->setForegroundRole(QPalette::PlaceholderText);
            layout->addWidget(caption, line, 0, Qt::AlignTop | Qt::AlignLeft);
            layout->addWidget(section.widget, line, 1);
            ++line;
        }
        // At least 760 wide, with the height left to the layout: a hint of 700 by 900 becomes 760
        // by 900, while one of 800 by 900 stays as it is.
        page.resize(page.sizeHint().expandedTo(QSize(760, 0)));
        page.show();
        QTest::qWait(400); // hover and fade animations settle
        const QImage whole = page.grab().toImage();
        ASSERT_FALSE(whole.isNull());
        // This pixel lies inside the 20 pixel margin, where no control can cover it, so it shows
        // whether the theme's canvas reached the page.
        EXPECT_EQ(QColor(whole.pixel(2, 2)), color(theme.palette.canvas));
        // Comes after the checks on purpose: without a folder the drawing is still tested and just
        // the writing is skipped.
        if (folder.isEmpty()) {
            continue;
        }
        EXPECT_TRUE(whole.save(QDir(folder).filePath(QString("kit-%1.png").arg(theme.name))));
        for (const Section &section : sections) {
            // The widget is a direct child of the page, so its geometry is already in page
            // coordinates. Two neighbours take 6 + 6 = 12 of the 14 pixels between rows, so no
            // picture shows part of the next section.
            const QRect area = section.widget->geometry().adjusted(-6, -6, 6, 6);
            EXPECT_TRUE(page.grab(area).save(
                QDir(folder).filePath(QString("%1-%2.png").arg(section.name, theme.name))));
        }
    }
}

} // namespace
} // namespace morvane
