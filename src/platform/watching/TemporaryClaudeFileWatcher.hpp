#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QObject>
#include <QThreadPool>

#include "core/shared/Date.hpp"
#include "platform/watching/Inotify.hpp"

class QSocketNotifier;
class QTimer;

namespace morvane {

// Watches the answer files Claude Code leaves in the temporary folder ("claude-*"
// folders, each with a "response.md") and reports each one whenever its content differs
// from what was last reported for it. Files are read on a worker thread and only under
// the shared-folder checks of `ClaudeAnswerFile::read`.
class TemporaryClaudeFileWatcher : public QObject {
    Q_OBJECT

public:
    struct Change {
        std::filesystem::path url;
        std::string text;
        Date modifiedAt;
        bool operator==(const Change &) const = default;
    };
    using OnChange = std::function<void(const Change &)>;

    // `maximumCharacterCount`: the capture limit; larger answer files are ignored.
    TemporaryClaudeFileWatcher(std::filesystem::path root, std::int64_t maximumCharacterCount,
                               OnChange onChange, QObject *parent = nullptr);
    ~TemporaryClaudeFileWatcher() override;

    void start();
    // Stops watching and forgets what was reported.
    void stop();
    bool isRunning() const { return m_isRunning; }

private:
    struct Read {
        bool inFlight = false;
        bool again = false;
    };

    void scheduleRescan();
    void rescanDirectories();
    void readResponse(const std::string &name);
    void deliver(const std::string &name, std::uint64_t generation,
                 const std::filesystem::path &file, const std::optional<Change> &change);
    void readEvents();

    std::filesystem::path m_root;
    std::int64_t m_maximumCharacterCount;
    OnChange m_onChange;
    std::optional<Inotify> m_inotify;
    QSocketNotifier *m_notifier = nullptr;
    std::optional<int> m_rootWatch;
    std::map<std::string, int> m_directoryWatches;
    std::map<std::string, std::string> m_lastSeenHashes; // answer file path to content hash
    std::map<std::string, Read> m_reads;
    QTimer *m_rescanTimer;
    bool m_isRunning = false;
    std::uint64_t m_generation = 0; // a stop discards reads still under way
    QThreadPool m_readers;
};

} // namespace morvane
