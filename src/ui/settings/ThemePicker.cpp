/*
 * Shows the chosen theme in a settings row and lets the user pick another from a popover. The
 * binding owns the chosen id: refresh reads it and passes the result to the row's value, the
 * closed button and the cards of an open popover. A click on the button goes to toggle, which
 * builds a new grid for each opening. A click on a card writes the id, refreshes and then closes
 * the popover.
 */
#include "ui/settings/ThemePicker.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "app/settings/ThemePickerRules.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "ui/settings/ThemeCard.hpp"
#include "ui/settings/ThemeMiniature.hpp"
#include "ui/shared/HoverButton.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/Popover.hpp"

namespace morvane {
namespace {

constexpr int chevronSize = 9;
constexpr int spacing = 7;

// The closed control: the current theme's miniature and a chevron, one click target
// including the gap between them.
class ThemeButton final : public HoverButton {
public:
    ThemeButton() : m_environment(new EnvironmentFollower(this))
    {
        clickable(this);
        setFocusPolicy(Qt::StrongFocus);
        // The chevron begins after the miniature and the gap and ends two pixels before the right
        // edge.
        setFixedSize(static_cast<int>(ThemePickerRules::controlWidth) + spacing + chevronSize + 2,
                     static_cast<int>(ThemePickerRules::controlHeight));
    }

    // Takes a copy of the theme, so later paints need nothing from the caller.
    void display(const MorvaneTheme &theme, bool prefersDark)
    {
        m_theme = theme;
        m_prefersDark = prefersDark;
        setAccessibleName("Theme: " + QString::fromStdString(theme.name));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ThemeMiniature::paint(
            painter, QRectF(0, 0, ThemePickerRules::controlWidth, ThemePickerRules::controlHeight),
            m_theme, m_prefersDark);
        // This local name hides QWidget::palette(), hence the explicit this-> for the focus ring
        // below.
        const auto &palette = m_environment->environment().palette();
        const QRectF chevron(ThemePickerRules::controlWidth + spacing,
                             (height() - chevronSize) / 2.0, chevronSize, chevronSize);
        SymbolImage::paintTinted(painter, chevron, "chevron.up.chevron.down",
                                 color(palette.textSecondary));
        if (hasFocus()) {
            QColor ring = this->palette().color(QPalette::Active, QPalette::Highlight);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            // With a 1.5 pen, the 0.75 inset keeps the whole ring within the miniature's
            // rectangle; the chevron stays outside it.
            painter.drawPath(roundedRect(QRectF(0.75, 0.75, ThemePickerRules::controlWidth - 1.5,
                                                ThemePickerRules::controlHeight - 1.5),
                                         6.5));
        }
    }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    EnvironmentFollower *m_environment;
    MorvaneTheme m_theme = ThemeCatalog::defaultTheme();
    bool m_prefersDark = false;
};

} // namespace

ThemePicker::ThemePicker(Binding selectedID, bool prefersDark, QWidget *parent)
    : SettingRow("Theme", parent), m_selectedID(std::move(selectedID)), m_prefersDark(prefersDark),
      m_button(new ThemeButton)
{
    setControl(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &ThemePicker::toggle);
    // Replaces the button's initial default theme with the bound one; it needs m_button to exist.
    refresh();
}

// Safe to call with the popover open or closed: when it is closed, cards() is empty and only the
// row and its button change.
void ThemePicker::refresh()
{
    const std::string id = m_selectedID.get();
    const MorvaneTheme &current = ThemePickerRules::current(id);
    setValue(QString::fromStdString(current.name));
    // The cast holds because the constructor puts a ThemeButton here and nothing reassigns it. The
    // header sees only QAbstractButton, as the class is local to this file.
    static_cast<ThemeButton *>(m_button)->display(current, m_prefersDark);
    for (ThemeCard *card : cards()) {
        card->setSelected(ThemePickerRules::isSelected(card->theme(), id));
        card->setPrefersDark(m_prefersDark);
    }
}

void ThemePicker::setPrefersDark(bool prefersDark)
{
    if (prefersDark != m_prefersDark) {
        m_prefersDark = prefersDark;
        refresh();
    }
}

std::vector<ThemeCard *> ThemePicker::cards() const
{
    if (!m_popover) {
        return {};
    }
    // The order of the result rests on grid() adding the cards in catalogue order.
    const auto found = m_popover->findChildren<ThemeCard *>();
    return {found.begin(), found.end()};
}

void ThemePicker::toggle()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    m_popover = new Popover(grid(), m_button);
    // Clearing the pointer on the signal makes isOpen() false at once; a QPointer by itself turns
    // null only when the popover is destroyed. The connection comes before open() so that no close
    // is missed.
    connect(m_popover, &Popover::closed, this, [this] { m_popover = nullptr; });
    m_popover->open();
}

// Cards are built from the id and dark preference of this moment; while the popover stays open,
// refresh() keeps them current.
QWidget *ThemePicker::grid()
{
    using namespace ThemePickerRules;
    auto *scroll = new QScrollArea;
    scroll->setFixedSize(static_cast<int>(popoverWidth), static_cast<int>(popoverHeight));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always visible bar takes a constant width, which the column count below subtracts.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QGridLayout(content);
    const int padding = static_cast<int>(gridPadding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(static_cast<int>(gridSpacing));
    const double room =
        popoverWidth - scroll->verticalScrollBar()->sizeHint().width() - 2 * gridPadding;
    const int columns = columnCount(room);
    const std::string id = m_selectedID.get();
    int index = 0;
    for (const MorvaneTheme &theme : ThemeCatalog::themes()) {
        auto *card = new ThemeCard(theme, m_prefersDark, isSelected(theme, id));
        // The id is captured by value, so the handler does not depend on the loop's reference.
        connect(card, &ThemeCard::clicked, this, [this, themeID = theme.id] {
            // The id first (the binding also applies it), then the popover closes.
            m_selectedID.set(themeID);
            refresh();
            // The binding runs outside code that may already have closed the popover, so the
            // pointer is tested again.
            if (m_popover) {
                m_popover->close();
            }
        });
        // Fills row by row: with 3 columns, index 4 lands in row 1, column 1. The column count
        // must be at least 1, as it divides the index.
        layout->addWidget(card, index / columns, index % columns);
        ++index;
    }
    for (int column = 0; column < columns; ++column) {
        layout->setColumnStretch(column, 1);
    }
    // rowCount() is the index just past the last used row, so an empty row takes the spare height
    // and the cards stay packed at the top.
    layout->setRowStretch(layout->rowCount(), 1);
    scroll->setWidget(content);
    return scroll;
}

} // namespace morvane
