/*
 * Turns inotify events into reports of changed answer files. readEvents runs on the watcher's own
 * thread and either schedules a folder rescan or has readResponse queue a read on a one-thread
 * pool. The result comes back to the watcher's thread in deliver, which compares content hashes
 * before calling the callback. The maps have no lock, so start and stop belong on that thread too.
 * m_generation ties each read to the run that asked for it.
 */
#include "platform/watching/TemporaryClaudeFileWatcher.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/watching/ClaudeAnswerFile.hpp"
#include "core/watching/ClaudeResponseFileRules.hpp"

namespace morvane {
namespace {

constexpr int rescanDelayMilliseconds = 400;

} // namespace

TemporaryClaudeFileWatcher::TemporaryClaudeFileWatcher(std::filesystem::path root,
                                                       std::int64_t maximumCharacterCount,
                                                       OnChange onChange, QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_maximumCharacterCount(maximumCharacterCount),
      m_onChange(std::move(onChange)), m_rescanTimer(new QTimer(this))
{
    m_rescanTimer->setSingleShot(true);
    m_rescanTimer->setInterval(rescanDelayMilliseconds);
    connect(m_rescanTimer, &QTimer::timeout, this, &TemporaryClaudeFileWatcher::rescanDirectories);
    m_readers.setMaxThreadCount(1); // reads finish in the order they were asked for
}

TemporaryClaudeFileWatcher::~TemporaryClaudeFileWatcher()
{
    stop();
    // Reads queued or running are waited for, so destruction can take as long as they do.
    m_readers.waitForDone();
}

void TemporaryClaudeFileWatcher::start()
{
    if (m_isRunning) {
        return;
    }
    m_isRunning = true;
    m_inotify = Inotify::create();
    // Without an inotify instance the rescan below still lists folders, but it neither watches nor
    // reads them.
    if (m_inotify) {
        m_notifier = new QSocketNotifier(m_inotify->descriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this,
                &TemporaryClaudeFileWatcher::readEvents);
        // Watched before the first rescan, so a folder created in between is either listed or
        // announced by an event.
        m_rootWatch = m_inotify->watch(m_root, Inotify::entriesChanged | Inotify::selfGone);
    }
    rescanDirectories();
}

void TemporaryClaudeFileWatcher::stop()
{
    m_isRunning = false;
    // A read asked for in generation 3 finds 4 here when it comes back, and deliver drops it.
    ++m_generation;
    m_rescanTimer->stop();
    // The notifier goes before the inotify instance, so it does not outlive the descriptor it
    // listens to.
    delete m_notifier;
    m_notifier = nullptr;
    m_inotify.reset(); // closing the instance ends every watch
    m_rootWatch.reset();
    m_directoryWatches.clear();
    m_lastSeenHashes.clear();
    m_reads.clear();
}

void TemporaryClaudeFileWatcher::scheduleRescan()
{
    m_rescanTimer->start(); // a burst of events gives one rescan after its last event
}

void TemporaryClaudeFileWatcher::rescanDirectories()
{
    if (!m_isRunning) {
        return;
    }
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entries(m_root, error), end; !error && entries != end;
         entries.increment(error)) {
        auto name = entries->path().filename().string();
        if (name.starts_with("claude-")) {
            names.push_back(std::move(name));
        }
    }
    // A root that cannot be fully listed counts as empty: the loop below then drops every folder
    // watch, and a later rescan can add them again.
    if (error) {
        names.clear();
    }
    for (auto watched = m_directoryWatches.begin(); watched != m_directoryWatches.end();) {
        if (std::find(names.begin(), names.end(), watched->first) == names.end()) {
            if (m_inotify) {
                m_inotify->unwatch(watched->second);
            }
            // The content hash stays, so a folder that comes back with the same answer is not
            // reported a second time.
            watched = m_directoryWatches.erase(watched);
        } else {
            ++watched;
        }
    }
    for (const auto &name : names) {
        if (m_directoryWatches.contains(name) || !m_inotify) {
            continue;
        }
        // Event names are not looked at: a change to any entry of the folder leads to a read of
        // its response.md, and the hash check in deliver filters out the unrelated ones.
        const auto watch =
            m_inotify->watch(m_root / name, Inotify::entriesChanged | Inotify::contentChanged);
        if (!watch) {
            continue; // tried again at the next rescan
        }
        m_directoryWatches.emplace(name, *watch);
        // An answer written before the watch existed gives no event, so it is read at once.
        readResponse(name);
    }
}

void TemporaryClaudeFileWatcher::readResponse(const std::string &name)
{
    const auto file = m_root / name / "response.md";
    if (!ClaudeResponseFileRules::matchesResponsePath(file.string())) {
        return;
    }
    auto &read = m_reads[name];
    // At most one read per folder is under way in a run. Three requests during it set the same
    // flag and cost one further read, which starts after all of them.
    if (read.inFlight) {
        read.again = true; // read once more when this read is in
        return;
    }
    read.inFlight = true;
    const auto limit = m_maximumCharacterCount;
    const auto generation = m_generation;
    // The closure runs on the pool's thread and therefore takes copies instead of reaching for
    // members; passing this to then brings the result back to the watcher's thread.
    QtConcurrent::run(&m_readers, [file, limit]() -> std::optional<Change> {
        auto contents = ClaudeAnswerFile::read(file, limit);
        if (!contents) {
            return std::nullopt;
        }
        return Change{file, std::move(contents->text), contents->modifiedAt};
    }).then(this, [this, name, generation, file](const std::optional<Change> &change) {
        deliver(name, generation, file, change);
    });
}

void TemporaryClaudeFileWatcher::deliver(const std::string &name, std::uint64_t generation,
                                         const std::filesystem::path &file,
                                         const std::optional<Change> &change)
{
    // Checked before m_reads is touched: after a stop and a new start, the entry may belong to a
    // newer read whose inFlight must stay set.
    if (generation != m_generation) {
        return;
    }
    auto &read = m_reads[name];
    read.inFlight = false;
    const bool again = std::exchange(read.again, false);
    if (change) {
        auto hash = ClipboardItem::hash(change->text);
        auto &seen = m_lastSeenHashes[file.string()];
        if (seen != hash) {
            // Stored before the callback runs, because the callback may call stop, which clears
            // the map this reference points into.
            seen = std::move(hash);
            if (m_onChange) {
                // The callback may delete the watcher, after which no member may be touched.
                const QPointer<TemporaryClaudeFileWatcher> alive(this);
                m_onChange(*change);
                if (!alive) {
                    return;
                }
            }
        }
    }
    // The callback may also have stopped or restarted the watcher. A restart changes the
    // generation, so the old run's wish for another read is not carried over.
    if (again && m_isRunning && generation == m_generation) {
        readResponse(name);
    }
}

void TemporaryClaudeFileWatcher::readEvents()
{
    if (!m_inotify) {
        return;
    }
    std::vector<std::string> changedFolders;
    bool rescan = false;
    for (const auto &event : m_inotify->readEvents()) {
        if (event.watch == -1) {
            rescan = true;
            // Lost events may concern any folder, so each watched one is read again. A name listed
            // twice does no harm: readResponse turns the repeat into its again flag.
            for (const auto &[name, watch] : m_directoryWatches) {
                changedFolders.push_back(name);
            }
            continue;
        }
        if (m_rootWatch && event.watch == *m_rootWatch) {
            rescan = true;
            continue;
        }
        // Events from a watch already removed match no entry and are dropped.
        for (const auto &[name, watch] : m_directoryWatches) {
            if (watch == event.watch) {
                // Ten writes to one folder in the same batch ask for one read.
                if (std::find(changedFolders.begin(), changedFolders.end(), name) ==
                    changedFolders.end()) {
                    changedFolders.push_back(name);
                }
                break;
            }
        }
    }
    if (rescan) {
        scheduleRescan();
    }
    for (const auto &name : changedFolders) {
        if (m_isRunning && m_directoryWatches.contains(name)) {
            readResponse(name);
        }
    }
}

} // namespace morvane
