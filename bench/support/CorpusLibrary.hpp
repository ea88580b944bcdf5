#pragma once

// What the benchmarks of the library's models stand on: an offscreen application (the
// pasteboard is the application's clipboard, so it comes before any LibraryStack) and the
// corpus's clips as an import hands them to the library, one second apart, newest last.

#include <chrono>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "ClipCorpus.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::bench {

inline QGuiApplication &offscreenApplication()
{
    static int argc = 1;
    static char name[] = "morvane_bench";
    static char *argv[] = {name, nullptr};
    static auto *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

inline std::vector<ClipboardItem> corpusClips(std::size_t count)
{
    std::vector<ClipboardItem> items;
    const auto texts = clipTexts(count);
    const auto start = Clock::now() - std::chrono::hours(24 * 30);
    items.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ClipboardItem item;
        item.id = Uuid::generate();
        item.rawText = texts[i];
        item.normalizedText = texts[i];
        item.createdAt = item.updatedAt = start + std::chrono::seconds(i);
        item.contentHash = ClipboardItem::hash(item.rawText);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace morvane::bench
