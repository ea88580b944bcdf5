#include "app/editor/LivePreviewPresenter.hpp"

#include "core/files/FileDocumentRule.hpp"

namespace morvane {

LivePreviewPresenter::LivePreviewPresenter(std::function<void(int)> startTimer,
                                           std::function<void()> stopTimer, QObject *parent)
    : QObject(parent), m_startTimer(std::move(startTimer)), m_stopTimer(std::move(stopTimer))
{
}

LivePreviewPresenter::~LivePreviewPresenter() = default;

bool LivePreviewPresenter::hasPreview(ContentFormat format)
{
    return FileDocumentRule::opensRendered(format);
}

void LivePreviewPresenter::show(const Uuid &fileId, const std::string &buffer)
{
    if (m_fileId != fileId) {
        m_fileId = fileId;
        m_pending.reset();
        m_stopTimer();
        m_preview = buffer;
        emit previewChanged(QString::fromStdString(m_preview));
        return;
    }
    if (buffer == (m_pending ? *m_pending : m_preview)) {
        return;
    }
    m_pending = buffer;
    m_startTimer(pauseMilliseconds);
}

void LivePreviewPresenter::pauseElapsed()
{
    if (!m_pending) {
        return;
    }
    m_preview = std::move(*m_pending);
    m_pending.reset();
    emit previewChanged(QString::fromStdString(m_preview));
}

void LivePreviewPresenter::close()
{
    m_stopTimer();
    m_pending.reset();
}

} // namespace morvane
