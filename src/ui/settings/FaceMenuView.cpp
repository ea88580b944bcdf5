/*
 * Builds the two-column face picker for one type role and keeps it in step with a typeset. The
 * constructor has column() build each side from the items FaceMenu gives, filling m_latin and
 * m_hebrew with the clickable entries and m_titles and m_headers with the labels that restyle()
 * sets. A click sends out the entry's typeset through chosen(); nothing is stored here. The owner
 * hands a new typeset back through setTypeset(), which updates the entries in place rather than
 * rebuilding the lists.
 */
#include "ui/settings/FaceMenuView.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/FaceMenuEntry.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// A line of text in the interface font, inset by the given margins.
ElidedLabel *line(const QString &text, QMargins margins)
{
    auto *label = new ElidedLabel(text);
    label->setContentsMargins(margins);
    return label;
}

} // namespace

FaceMenuView::FaceMenuView(const Typeset &typeset, TypeRole role, QWidget *parent)
    : QWidget(parent), m_role(role), m_environment(new EnvironmentFollower(this))
{
    // The 1 leaves room for the divider: columns of 200 and 150 would give a width of 351. The
    // same two constants fix the widths of the columns below.
    setFixedSize(static_cast<int>(FaceMenu::latinWidth) + 1 +
                     static_cast<int>(FaceMenu::hebrewWidth),
                 static_cast<int>(FaceMenu::height));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(column(FaceMenu::latinTitle(), static_cast<int>(FaceMenu::latinWidth),
                             FaceMenu::latinColumn(typeset, role), m_latin));
    layout->addWidget(new Divider(Qt::Vertical));
    layout->addWidget(column(FaceMenu::hebrewTitle(), static_cast<int>(FaceMenu::hebrewWidth),
                             FaceMenu::hebrewColumn(typeset, role), m_hebrew));
    connect(m_environment, &EnvironmentFollower::changed, this, &FaceMenuView::restyle);
    restyle();
}

// Builds one side and appends its entries to the given vector in item order, which setTypeset()
// relies on to match them up again. The returned holder has no parent until the constructor adds
// it to its layout.
QWidget *FaceMenuView::column(const QString &title, int width,
                              const std::vector<FaceMenuItem> &items,
                              std::vector<FaceMenuEntry *> &entries)
{
    auto *holder = new QWidget;
    holder->setFixedWidth(width);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleLine = line(title, QMargins(12, 10, 12, 2));
    m_titles.push_back(titleLine);
    layout->addWidget(titleLine);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so that the room left for the rows doesn't depend on how long the list is.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(1);
    for (const FaceMenuItem &item : items) {
        switch (item.kind) {
        case FaceMenuItem::Kind::header: {
            auto *header = line(item.title, QMargins(8, 7, 8, 1));
            m_headers.push_back(header);
            rows->addWidget(header);
            break;
        }
        case FaceMenuItem::Kind::note: {
            auto *note = new CaptionText(item.title, CaptionText::Tone::secondary, item.points);
            note->setContentsMargins(8, 6, 8, 0);
            rows->addWidget(note);
            break;
        }
        case FaceMenuItem::Kind::entry: {
            auto *entry = new FaceMenuEntry(item);
            // Reads the item at click time, not the one the loop holds: setTypeset() may have
            // replaced it since, and the choice must be the newer one.
            connect(entry, &FaceMenuEntry::clicked, this,
                    [this, entry] { emit chosen(entry->item().choice); });
            entries.push_back(entry);
            rows->addWidget(entry);
            break;
        }
        }
    }
    // Takes the spare height, so a short list stays at the top.
    rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return holder;
}

void FaceMenuView::setTypeset(const Typeset &typeset)
{
    // A role's columns always hold the same entries in the same order; only titles,
    // selection and what each writes follow the typeset.
    for (auto [items, entries] : {std::pair{FaceMenu::latinColumn(typeset, m_role), &m_latin},
                                  std::pair{FaceMenu::hebrewColumn(typeset, m_role), &m_hebrew}}) {
        // Counts entries alone: with header, entry, note, entry, the items at 1 and 3 go to
        // widgets 0 and 1. Headers and notes keep the text they were built with, and the bound
        // stops a longer list from running past the widgets.
        std::size_t next = 0;
        for (auto &item : items) {
            if (item.kind == FaceMenuItem::Kind::entry && next < entries->size()) {
                (*entries)[next++]->setItem(std::move(item));
            }
        }
    }
}

void FaceMenuView::restyle()
{
    const auto &environment = m_environment->environment();
    // Takes the colour as a pointer to member, so it is read from the palette current at this
    // call.
    const auto style = [&](const std::vector<QWidget *> &labels, double points,
                           SrgbColor MorvanePalette::*role) {
        for (QWidget *label : labels) {
            label->setFont(
                TypographyFonts::ui(environment.typography(), points, FontWeight::semibold));
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, color(environment.palette().*role));
            label->setPalette(colours);
        }
    };
    style(m_titles, 10, &MorvanePalette::textSecondary);
    style(m_headers, 9, &MorvanePalette::textTertiary);
}

} // namespace morvane
