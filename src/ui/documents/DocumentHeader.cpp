#include "ui/documents/DocumentHeader.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolTip>

#include "app/documents/DocumentHeaderPresenter.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/IconButton.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// The title cut at its tail; its tooltip is always the title as stored, without the marks
// that set its direction.
class TitleLabel final : public ElidedLabel {
public:
    TitleLabel(const DocumentHeaderPresenter::Title &title, QWidget *parent)
        : ElidedLabel(title.text, Qt::ElideRight, parent), m_stored(title.toolTip)
    {
        setObjectName(QStringLiteral("title"));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_stored, this);
            return true;
        }
        return ElidedLabel::event(event);
    }

private:
    QString m_stored;
};

} // namespace

DocumentHeader::DocumentHeader(ReadingPaneSource &source, const ClipSummary &clip, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("documentHeader"));
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    const MorvanePalette &palette = environment.palette();
    const Typography &type = environment.typography();

    setFixedHeight(33);
    auto *layout = new QHBoxLayout(this);
    // 24 on the leading side, 14 on the trailing side, 1 above, in a 28-high row.
    layout->setContentsMargins(24, 1, 14, 4);
    layout->setSpacing(10);

    const auto title = DocumentHeaderPresenter::title(clip);
    m_title = new TitleLabel(title, this);
    m_title->setFont(TypographyFonts::ui(type, 13.5, FontWeight::semibold));
    m_title->setLayoutDirection(title.direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, color(palette.textPrimary));
    m_title->setPalette(titlePalette);
    layout->addWidget(m_title, 1);
    layout->addSpacing(16);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(TypographyFonts::ui(type, 11, FontWeight::regular));
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, color(palette.accent));
    m_status->setPalette(statusPalette);
    layout->addWidget(m_status);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(1);
    for (const auto &button : DocumentHeaderPresenter::buttons(clip)) {
        auto *view = new IconButton(
            button.symbol, button.toolTip,
            button.tintedWithAccent ? std::optional(color(palette.accent)) : std::nullopt, this);
        view->setEnabled(button.enabled);
        if (!button.enabled) {
            auto *faded = new QGraphicsOpacityEffect(view);
            faded->setOpacity(0.4);
            view->setGraphicsEffect(faded);
        }
        const auto action = button.action;
        connect(view, &QAbstractButton::clicked, this,
                [this, action] { DocumentHeaderPresenter::perform(action, m_source); });
        actions->addWidget(view);
        m_buttons.push_back(view);
    }
    layout->addLayout(actions);

    connect(&source, &ReadingPaneSource::statusMessageChanged, this, [this] { showStatus(); });
    showStatus();
}

void DocumentHeader::showStatus()
{
    const auto message = m_source.statusMessage();
    if (message) {
        m_status->setText(*message);
    }
    const bool shown = message.has_value();
    if (shown == m_status->isVisibleTo(this) && !m_fade) {
        return;
    }
    // The status line fades in and out over 0.15 s.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_status->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(m_status);
        m_status->setGraphicsEffect(effect);
    }
    if (m_fade) {
        m_fade->stop();
        delete m_fade;
    }
    if (!isVisible()) {
        effect->setOpacity(shown ? 1 : 0);
        m_status->setVisible(shown);
        return;
    }
    m_status->setVisible(true);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(150);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, [this, shown] {
        m_status->setVisible(shown);
        m_fade->deleteLater();
        m_fade = nullptr;
    });
    m_fade->start();
}

} // namespace morvane
