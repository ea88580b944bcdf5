#include "ui/prompt/CapturePromptPanel.hpp"

#include <QGuiApplication>
#include <QRegion>
#include <QVBoxLayout>

#include "platform/x11/X11Display.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

CapturePromptPanel::CapturePromptPanel(QWidget *content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_content(content)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Keep this copy?"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_display = X11Display::open();
    }
}

CapturePromptPanel::~CapturePromptPanel() = default;

void CapturePromptPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

void CapturePromptPanel::showEvent(QShowEvent *event)
{
    // A compositor may have started or stopped since the last show.
    updateShape();
    QWidget::showEvent(event);
}

void CapturePromptPanel::updateShape()
{
    if (m_display == nullptr || m_display->compositorRuns()) {
        clearMask();
        return;
    }
    const QPolygon outline = roundedRect(QRectF(rect()), cornerRadius).toFillPolygon().toPolygon();
    setMask(QRegion(outline, Qt::WindingFill));
}

void CapturePromptPanel::setContent(QWidget *content)
{
    if (content == m_content) {
        return;
    }
    QWidget *previous = m_content;
    // The layout hands back the item that held the previous card: ours to delete.
    delete layout()->replaceWidget(previous, content);
    m_content = content;
    // The previous card may be the one whose button led here.
    previous->hide();
    previous->deleteLater();
}

} // namespace morvane
