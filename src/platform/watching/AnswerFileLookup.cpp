/*
 * Runs one answer-file match on Qt's global thread pool and returns a future for its result.
 */
#include "platform/watching/AnswerFileLookup.hpp"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace morvane {

QFuture<ClaudeResponseFileLookup::Match> matchAnswerFileInBackground(std::string copy,
                                                                     std::filesystem::path root,
                                                                     Date now, double freshness,
                                                                     std::int64_t maximumCharacters)
{
    // The task owns its text and path, moved into the closure, so it does not depend on the
    // caller's variables still existing when it runs.
    return QtConcurrent::run(
        QThreadPool::globalInstance(),
        [copy = std::move(copy), root = std::move(root), now, freshness, maximumCharacters] {
            return ClaudeResponseFileLookup::match(copy, root, now, freshness, maximumCharacters);
        });
}

} // namespace morvane
