#pragma once

// The library model as the program builds it, over an in-memory clip store, with its
// settings in a folder of their own under the temporary folder and no other application on
// the desktop: what the benchmarks of the library's views stand on. The application object
// must exist first (the pasteboard is the application's clipboard).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QGuiApplication>

#include "NoDesktop.hpp"
#include "app/clipboard/ClipboardPasteController.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/settings/SettingsStore.hpp"
#include "core/shared/Uuid.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/settings/UserDefaults.hpp"

namespace morvane::bench {

struct LibraryStack {
    // `prefix` names the settings folder, a fresh one each time.
    explicit LibraryStack(const std::string &prefix)
        : folder(std::filesystem::temp_directory_path() / (prefix + Uuid::generate().toString()))
    {
    }

    std::filesystem::path folder;
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    ClipboardRepository repository{std::make_shared<InMemoryClipboardStore>(), settings};
    NoDesktop desktop;
    SystemPasteboard pasteboard{QGuiApplication::clipboard()};
    SourceApplicationDetector detector{desktop, std::string("morvane"), std::nullopt};
    ClipboardPasteController paste{pasteboard, detector, desktop, settings};
    OpenFileStore files;
    FileUndoRegistry undo;
    LibraryModel model{repository, paste, settings, files, undo};
};

} // namespace morvane::bench
