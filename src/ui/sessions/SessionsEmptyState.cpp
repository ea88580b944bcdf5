/*
 * Builds a vertically centred column of glyph, title, explanation, set-up button and a list of
 * paths with their roles. Everything is laid out once in the constructor at the given zoom.
 * Afterwards only two things are refreshed by signals: the glyph's colour when the view
 * environment changes, and the explanation when the presenter announces a new text. Pressing the
 * button, by mouse or by key, ends in the onSetUp callback.
 */
#include "ui/sessions/SessionsEmptyState.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/PixelGlyph.hpp"

namespace morvane {

// The callback is copied into the click handler and called without a check, so it must not be
// empty. The button and the explanation start without a parent and are adopted by this widget when
// they are added to the layout.
SessionsEmptyState::SessionsEmptyState(SessionsWorkspacePresenter &presenter,
                                       std::function<void()> onSetUp, double zoom, QWidget *parent)
    : QWidget(parent), m_setUp(new QPushButton(SessionsWorkspacePresenter::setUpTitle())),
      m_explanation(new SessionLabel(presenter.emptyExplanation(),
                                     {12, FontWeight::regular, &MorvanePalette::textSecondary},
                                     zoom))
{
    const SessionsLook look(this, zoom);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *content = new QVBoxLayout;
    content->setSpacing(0);
    outer->addLayout(content);
    outer->addStretch(1);

    auto *glyph = new PixelGlyph(PixelGlyph::sparkle(), look.color(&MorvanePalette::accent));
    glyph->setFixedSize(look.px(34), look.px(34));
    auto *environment = new EnvironmentFollower(glyph);
    // The glyph is handed a finished colour rather than a palette role, so the accent has to be
    // looked up again after each change.
    connect(environment, &EnvironmentFollower::changed, glyph, [glyph, zoom] {
        glyph->setColor(SessionsLook(glyph, zoom).color(&MorvanePalette::accent));
    });
    content->addWidget(glyph, 0, Qt::AlignHCenter);
    content->addSpacing(look.px(18));
    content->addWidget(new SessionLabel(SessionsWorkspacePresenter::emptyTitle(),
                                        {15, FontWeight::medium, &MorvanePalette::textPrimary},
                                        zoom),
                       0, Qt::AlignHCenter);
    content->addSpacing(look.px(9));
    m_explanation->setAlignment(Qt::AlignHCenter);
    content->addWidget(m_explanation, 0, Qt::AlignHCenter);
    connect(&presenter, &SessionsWorkspacePresenter::summariesSendTextChanged, this,
            [this, &presenter] { m_explanation->setText(presenter.emptyExplanation()); });
    content->addSpacing(look.px(18));

    m_setUp->setDefault(true);
    m_setUp->setFont(look.ui(13, FontWeight::regular));
    connect(m_setUp, &QPushButton::clicked, this, [onSetUp] { onSetUp(); });
    // Qt gives a default button its Return behaviour only inside a QDialog, so shortcuts do the
    // work elsewhere. Return and the keypad's Enter are different keys and need one each. They act
    // only while this widget is visible, so they are silent when the stack shows another page.
    auto *returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    auto *enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    connect(returnKey, &QShortcut::activated, m_setUp, &QPushButton::click);
    connect(enterKey, &QShortcut::activated, m_setUp, &QPushButton::click);
    content->addWidget(m_setUp, 0, Qt::AlignHCenter);
    content->addSpacing(look.px(22));

    auto *listHolder = new QWidget;
    listHolder->setMaximumWidth(look.px(340));
    auto *list = new QVBoxLayout(listHolder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(look.px(5));
    auto *heading =
        new SessionLabel(SessionsWorkspacePresenter::readHeading().toUpper(),
                         {9.5, FontWeight::medium, &MorvanePalette::textTertiary, 0.8}, zoom);
    // Adds to the list's spacing: at zoom 1 the heading stands 5 + 2 = 7 pixels above the first
    // row, while rows are 5 apart.
    heading->setContentsMargins(0, 0, 0, look.px(2));
    list->addWidget(heading);
    for (const auto &entry : SessionsWorkspacePresenter::readRows()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(look.px(8));
        row->addWidget(new SessionLabel(
            entry.path,
            SessionLabel::Style(10.5, FontWeight::regular, &MorvanePalette::textSecondary)
                .systemMonospaced(),
            zoom));
        row->addWidget(new SessionLabel(
            entry.role, {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom));
        row->addStretch(1);
        // The row's labels get their parent here, when the layout joins the one that listHolder
        // owns.
        list->addLayout(row);
    }
    content->addWidget(listHolder, 0, Qt::AlignHCenter);
}

QString SessionsEmptyState::explanation() const
{
    return m_explanation->text();
}

} // namespace morvane
