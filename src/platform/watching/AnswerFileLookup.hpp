#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <QFuture>

#include "core/shared/Date.hpp"
#include "core/watching/ClaudeResponseFileLookup.hpp"

namespace morvane {

// `ClaudeResponseFileLookup::match` on a worker thread, so reading answer files never
// holds up the interface; await the future on the main thread.
QFuture<ClaudeResponseFileLookup::Match>
matchAnswerFileInBackground(std::string copy, std::filesystem::path root, Date now,
                            double freshness, std::int64_t maximumCharacters);

} // namespace morvane
