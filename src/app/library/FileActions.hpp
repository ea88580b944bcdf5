#pragma once

// The file commands the library and document views offer, supplied by the shell. Each
// runs on the main thread; close and closeAll ask about unsaved edits before they close.

#include <functional>

#include "core/files/TextFile.hpp"

namespace morvane {

struct FileActions {
    std::function<void()> open;
    std::function<void(const TextFile &)> save;
    std::function<void(const TextFile &)> close;
    std::function<void()> closeAll;
    std::function<void(const TextFile &)> reload;
    std::function<void(const TextFile &)> reveal;
};

} // namespace morvane
