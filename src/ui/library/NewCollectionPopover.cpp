/*
 * Wires a popup's text field so that typing, clicking and Return all end in the presenter rules or
 * in one submit slot. Each text change re-evaluates the button, while the slot passes the raw text
 * to the callback and closes the popup only if the answer is true. The title's font is set again
 * whenever the environment follower reports a change.
 */
#include "ui/library/NewCollectionPopover.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/library/CollectionBarRules.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

NewCollectionPopover::NewCollectionPopover(Create create, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_onCreate(std::move(create)),
      m_environment(new EnvironmentFollower(this)), m_name(new QLineEdit(this)),
      m_create(new QPushButton(toQString(CollectionBarRules::createTitle), this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *title = new QLabel(toQString(CollectionBarRules::newCollectionTitle), this);
    title->setObjectName("title");
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    m_name->setFixedWidth(180);
    m_name->setPlaceholderText(toQString(CollectionBarRules::namePlaceholder));
    m_name->setAccessibleName(toQString(CollectionBarRules::namePlaceholder));
    layout->addWidget(m_name);
    auto *row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(m_create);
    layout->addLayout(row);

    const auto refresh = [this] {
        m_create->setEnabled(!CollectionBarRules::trimmedName(fromQString(m_name->text())).empty());
    };
    connect(m_name, &QLineEdit::textChanged, this, refresh);
    connect(m_name, &QLineEdit::returnPressed, this, &NewCollectionPopover::submit);
    connect(m_create, &QPushButton::clicked, this, &NewCollectionPopover::submit);
    connect(m_environment, &EnvironmentFollower::changed, this,
            &NewCollectionPopover::applyEnvironment);
    // No signal has fired yet, so the button's first state and the title's first font are set by
    // hand.
    refresh();
    applyEnvironment();
}

void NewCollectionPopover::applyEnvironment()
{
    const auto &type = ViewEnvironment::of(this).typography();
    // Found by the object name given in the constructor; if the two strings differ, the font is
    // silently left alone.
    if (auto *title = findChild<QLabel *>("title"))
        title->setFont(TypographyFonts::ui(type, 12, FontWeight::semibold));
}

void NewCollectionPopover::openBelow(QWidget *anchor)
{
    // Each opening starts from an empty name.
    m_name->clear();
    // Settles the size before width() is used for centring: an anchor 40 wide at x = 100 has its
    // middle at 120, so a popover 200 wide opens at x = 20.
    adjustSize();
    const QPoint foot = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    move(foot.x() - width() / 2, foot.y() + 4);
    show();
    m_name->setFocus(Qt::PopupFocusReason);
}

void NewCollectionPopover::submit()
{
    // Return gets here even while the button is disabled, so the callback's false is what keeps
    // the popover open.
    if (m_onCreate && m_onCreate(fromQString(m_name->text())))
        hide();
}

} // namespace morvane
