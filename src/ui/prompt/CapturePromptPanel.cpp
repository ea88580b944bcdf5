#include "ui/prompt/CapturePromptPanel.hpp"

#include <QVBoxLayout>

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
}

void CapturePromptPanel::setContent(QWidget *content)
{
    if (content == m_content) {
        return;
    }
    QWidget *previous = m_content;
    layout()->replaceWidget(previous, content);
    m_content = content;
    // The previous card may be the one whose button led here.
    previous->hide();
    previous->deleteLater();
}

} // namespace morvane
