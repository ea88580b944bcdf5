/*
 * Holds back edits until typing pauses: show parks a changed buffer as pending and restarts the
 * timer, and pauseElapsed publishes it. Switching to another file skips the wait and drops what
 * was pending for the previous one.
 */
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
        m_hasPending = false;
        m_stopTimer();
        m_preview = buffer;
        emit previewChanged(m_preview);
        return;
    }
    // Compared with the newest text known, so showing the same buffer again does not prolong the
    // pause.
    if (buffer == (m_hasPending ? m_pending : m_preview)) {
        return;
    }
    m_pending = buffer;
    m_hasPending = true;
    m_startTimer(pauseMilliseconds);
}

void LivePreviewPresenter::pauseElapsed()
{
    // A timer tick that arrives after close or a file switch finds nothing pending and publishes
    // nothing.
    if (!m_hasPending) {
        return;
    }
    // Swapped, not moved: the older text's storage takes the next change.
    m_preview.swap(m_pending);
    m_hasPending = false;
    emit previewChanged(m_preview);
}

void LivePreviewPresenter::close()
{
    m_stopTimer();
    m_hasPending = false;
}

} // namespace morvane
