/*
 * Builds a fixed-width column of buttons once, then restyles those same buttons for as long as the
 * rail lives. The constructor creates the buttons, fixes their order, and connects their clicks to
 * calls on the presenter or, for the settings button, on the application environment. The click
 * handlers leave the buttons' looks alone: the presenter's `changed` signal leads to `refresh`,
 * which copies the presenter's current state onto them. Colours are read from the environment
 * follower while painting, so a change there needs no more than a repaint.
 */
#include "ui/shell/UtilityRail.hpp"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

#include "app/shell/AppEnvironment.hpp"
#include "app/shell/UtilityRailPresenter.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/RailButton.hpp"

namespace morvane {

namespace {

// A rail button whose symbol is read at every paint, for buttons whose symbol follows a
// setting.
RailButton *followingButton(std::function<QString()> symbol, QWidget *parent)
{
    return new RailButton(
        false, QString(),
        [symbol = std::move(symbol)](QPainter &painter, const QRectF &rect, const QColor &tint) {
            // The symbol is asked for anew here, so a changed setting shows at the next paint; the
            // `update()` that ends `refresh` requests that paint.
            SymbolImage::paintTinted(painter, rect, symbol(), tint);
        },
        parent);
}

// A thin line between two groups of buttons, which repaints itself when the environment changes.
class RailDivider final : public QWidget {
public:
    explicit RailDivider(QWidget *parent)
        : QWidget(parent), m_environment(new EnvironmentFollower(this))
    {
        setFixedSize(18, 9);
        // `update` is overloaded in QWidget, so `qOverload<>` has to pick the version without
        // arguments.
        connect(m_environment, &EnvironmentFollower::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line is 1 high at y 4 in a box 9 high, which leaves 4 free above it and 4 below.
        painter.fillRect(QRectF(0, 4, 18, 1), color(m_environment->environment().palette().border));
    }

private:
    EnvironmentFollower *m_environment;
};

} // namespace

UtilityRail::UtilityRail(AppEnvironment &environment, QWidget *answerButton, QWidget *parent)
    : QWidget(parent), m_presenter(new UtilityRailPresenter(environment, this)),
      m_environment(new EnvironmentFollower(this))
{
    setFixedWidth(width);
    setAccessibleName(QStringLiteral("Utility rail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, firstButtonTop, 0, 10);
    column->setSpacing(4);
    // The handlers capture this pointer by value. The presenter is a child of the rail, and the
    // connections have the rail as context, so no handler runs after the rail is gone.
    auto *presenter = m_presenter;

    m_library = new RailButton(QStringLiteral("square.stack"), false, QString(), this);
    m_sessions = new RailButton(QStringLiteral("circle.dotted"), false, QString(), this);
    m_appearance =
        followingButton([presenter] { return presenter->appearanceButton().symbol; }, this);
    m_panel = new RailButton(QStringLiteral("sidebar.right"), false, QString(), this);
    m_favorites = new RailButton(QStringLiteral("star"), false, QString(), this);
    m_monitoring =
        followingButton([presenter] { return presenter->monitoringButton().symbol; }, this);
    // The tooltip and name are fixed here because `refresh` skips this button.
    m_settings =
        new RailButton(QStringLiteral("gearshape"), false, QStringLiteral("Settings"), this);

    for (QWidget *item : {static_cast<QWidget *>(m_library), static_cast<QWidget *>(m_sessions)}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addWidget(new RailDivider(this), 0, Qt::AlignHCenter);
    for (QWidget *item : {m_appearance, m_panel, m_favorites}) {
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    if (answerButton) {
        // The rail becomes the parent and so deletes the button with itself; a caller must not
        // delete it again afterwards.
        answerButton->setParent(this);
        column->addWidget(answerButton, 0, Qt::AlignHCenter);
    }
    // The stretch takes up the spare height and so pushes the two buttons added after it to the
    // bottom.
    column->addStretch(1);
    column->addWidget(m_monitoring, 0, Qt::AlignHCenter);
    column->addWidget(m_settings, 0, Qt::AlignHCenter);

    connect(m_library, &QAbstractButton::clicked, this,
            [presenter] { presenter->showWorkspace(WorkspaceMode::library); });
    connect(m_sessions, &QAbstractButton::clicked, this,
            [presenter] { presenter->showWorkspace(WorkspaceMode::sessions); });
    connect(m_appearance, &QAbstractButton::clicked, this,
            [presenter] { presenter->cycleAppearance(); });
    connect(m_panel, &QAbstractButton::clicked, this,
            [presenter] { presenter->toggleLibraryPanel(); });
    connect(m_favorites, &QAbstractButton::clicked, this,
            [presenter] { presenter->toggleFavorites(); });
    connect(m_monitoring, &QAbstractButton::clicked, this,
            [presenter] { presenter->toggleMonitoring(); });
    // The environment is not owned here. QPointer turns null when it is destroyed, and a later
    // click then does nothing.
    QPointer<AppEnvironment> target(&environment);
    connect(m_settings, &QAbstractButton::clicked, this, [target] {
        if (target) {
            target->perform(AppAction(AppAction::Case::openSettings));
        }
    });
    connect(m_presenter, &UtilityRailPresenter::changed, this, &UtilityRail::refresh);
    connect(m_environment, &EnvironmentFollower::changed, this, qOverload<>(&QWidget::update));
    // `changed` reports later changes, so the first looks have to be applied by hand.
    refresh();
}

void UtilityRail::refresh()
{
    // Can be applied repeatedly: it sets the whole look from the presenter and keeps no state of
    // its own.
    const auto apply = [](RailButton *button, const UtilityRailPresenter::Button &look) {
        button->setActive(look.isActive);
        button->setToolTip(look.help);
        button->setAccessibleName(look.help);
        button->setEnabled(look.isEnabled);
        // Reuses the effect of an earlier refresh; null when the button has none.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
        if (look.opacity < 1.0) {
            if (!fade) {
                fade = new QGraphicsOpacityEffect(button);
                button->setGraphicsEffect(fade);
            }
            fade->setOpacity(look.opacity);
        } else if (fade) {
            // Removing the effect also deletes it, so a fully opaque button paints directly again.
            button->setGraphicsEffect(nullptr);
        }
        button->update();
    };
    apply(m_library, m_presenter->workspaceButton(WorkspaceMode::library));
    apply(m_sessions, m_presenter->workspaceButton(WorkspaceMode::sessions));
    apply(m_appearance, m_presenter->appearanceButton());
    apply(m_panel, m_presenter->libraryPanelButton());
    apply(m_favorites, m_presenter->favoritesButton());
    apply(m_monitoring, m_presenter->monitoringButton());
}

void UtilityRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &palette = m_environment->environment().palette();
    // With `stripTop` at 0 this fills the whole rail: at a height of 600, a rectangle of 54 by 600
    // behind the buttons.
    painter.fillRect(QRectF(0, stripTop, width, height() - stripTop), color(palette.surfaceSunken));
}

} // namespace morvane
