#pragma once

// What the preview beside the editor shows. It trails the edit buffer: every change waits
// for a pause of 150 ms without another change, while a newly shown file is previewed at
// once. The pause runs on a timer the owner provides, so a test can fire it by hand.

#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

class LivePreviewPresenter : public QObject {
    Q_OBJECT

public:
    static constexpr int pauseMilliseconds = 150;

    // `startTimer` (re)starts the pause for the given milliseconds; `stopTimer` drops it.
    LivePreviewPresenter(std::function<void(int)> startTimer, std::function<void()> stopTimer,
                         QObject *parent = nullptr);
    ~LivePreviewPresenter() override;

    // Whether a file of this format gets a preview at all.
    static bool hasPreview(ContentFormat format);

    // The file shown in the editor, with its current buffer.
    void show(const Uuid &fileId, const std::string &buffer);
    // The pause is over: the preview takes the latest buffer.
    void pauseElapsed();
    // The editor goes away: nothing pending may land later.
    void close();

    const std::string &previewBuffer() const { return m_preview; }
    bool isPending() const { return m_hasPending; }

signals:
    void previewChanged(const std::string &buffer);

private:
    std::function<void(int)> m_startTimer;
    std::function<void()> m_stopTimer;
    std::optional<Uuid> m_fileId;
    // Both keep their storage from one change to the next: a large file's buffer is copied
    // in at every keystroke.
    std::string m_preview;
    std::string m_pending;
    bool m_hasPending = false;
};

} // namespace morvane
