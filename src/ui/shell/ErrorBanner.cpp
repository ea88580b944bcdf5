/*
 * Shows the presenter's current failure in a panel laid over the top of the parent widget. A
 * change in the presenter leads to refresh, which sets the text, the button and the visibility; a
 * change of the view environment leads to restyle, which sets fonts, colours and the symbol. The
 * banner sits in no layout, so it works out its own geometry when it is shown and when the parent
 * is resized.
 */
#include "ui/shell/ErrorBanner.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/shell/ErrorBannerPresenter.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/PanelBackground.hpp"

namespace morvane {

ErrorBanner::ErrorBanner(ErrorBannerPresenter &presenter, QWidget *parent)
    : QWidget(parent), m_presenter(presenter), m_environment(new EnvironmentFollower(this)),
      m_panel(new PanelBackground(true, this)), m_icon(new QLabel(m_panel)),
      m_message(new QLabel(m_panel)), m_dismiss(new QPushButton(QStringLiteral("Dismiss"), m_panel))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(m_panel);
    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    m_icon->setFixedSize(14, 14);
    // A message that happens to contain markup, such as a file name with angle brackets, is shown
    // as it stands.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_dismiss->setFlat(true);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    // The click does not hide the banner itself; refresh does that once the presenter holds no
    // message.
    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_presenter.dismiss(); });
    connect(&m_presenter, &ErrorBannerPresenter::changed, this, &ErrorBanner::refresh);
    connect(m_environment, &EnvironmentFollower::changed, this, &ErrorBanner::restyle);
    // A child gets no event when its parent is resized, so the parent's events are watched to keep
    // the width in step.
    if (parent) {
        parent->installEventFilter(this);
    }
    // In this order a failure that already stands is styled once and then measured with its final
    // font; without one, restyle only notes that it is due.
    restyle();
    refresh();
}

void ErrorBanner::refresh()
{
    const auto message = m_presenter.message();
    if (message && m_restyleWhenShown) {
        restyle();
    }
    m_message->setText(message ? toQString(*message) : QString());
    // The start-up failure cannot be dismissed: its button says so by its look and its
    // pointer, not only by ignoring the click.
    const bool canDismiss = m_presenter.canDismiss();
    m_dismiss->setEnabled(canDismiss);
    m_dismiss->setCursor(canDismiss ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setVisible(message.has_value());
    if (message) {
        // The height depends on the wrapped text and its font, so this follows both.
        fitToParent();
        raise();
    }
}

void ErrorBanner::restyle()
{
    // A hidden banner takes its fonts, colours and symbol when it is next shown: a start
    // without a failure draws no symbol for it before the window's first paint.
    if (!m_presenter.message()) {
        m_restyleWhenShown = true;
        return;
    }
    m_restyleWhenShown = false;
    const auto &environment = m_environment->environment();
    const auto &palette = environment.palette();
    m_message->setFont(TypographyFonts::ui(Typography::standard(), 11.5, FontWeight::regular));
    m_dismiss->setFont(TypographyFonts::ui(Typography::standard(), 11, FontWeight::medium));
    QPalette text = m_message->palette();
    text.setColor(QPalette::WindowText, color(palette.textPrimary));
    m_message->setPalette(text);
    QPalette accent = m_dismiss->palette();
    accent.setColor(QPalette::ButtonText, color(palette.accent));
    // The call above sets the accent for every colour group, so the disabled colour has to come
    // after it.
    accent.setColor(QPalette::Disabled, QPalette::ButtonText, color(palette.textTertiary));
    m_dismiss->setPalette(accent);
    // 28 pixels at a ratio of 2 make 14 logical units, the label's fixed size and the square
    // painted below.
    QPixmap icon(28, 28);
    icon.setDevicePixelRatio(2);
    icon.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&icon);
        SymbolImage::paintTinted(painter, QRectF(0, 0, 14, 14),
                                 QStringLiteral("exclamationmark.triangle.fill"),
                                 color(palette.negative));
    }
    m_icon->setPixmap(icon);
}

void ErrorBanner::fitToParent()
{
    if (auto *host = parentWidget()) {
        // heightForWidth gives -1 when the layout has no height that depends on its width; the
        // size hint stands in then.
        const int height = heightForWidth(host->width());
        setGeometry(0, 0, host->width(), height > 0 ? height : sizeHint().height());
    }
}

bool ErrorBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitToParent();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvane
