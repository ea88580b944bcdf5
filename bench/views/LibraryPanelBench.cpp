// The library panel over 10,000 clips of realistic size, on the offscreen platform: a
// keystroke in its search field (the search, the list's rows brought to the results, the
// list laid out again and its screen painted) and one step of scrolling (the list moved by
// a wheel step and its screen painted). One frame is 16 ms.

#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include "../support/ClipCorpus.hpp"
#include "../support/LibraryStack.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "ui/library/LibraryListView.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace {

using namespace morvane;

struct Library : bench::LibraryStack {
    explicit Library(std::size_t count)
        : LibraryStack("morvane-bench-panel-")
    {
        settings.setHistoryLimit(static_cast<std::int64_t>(count) * 2);
        std::vector<ClipboardItem> items;
        const auto texts = bench::clipTexts(count);
        const auto start = Clock::now() - std::chrono::hours(24 * 30);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ClipboardItem item;
            item.id = Uuid::generate();
            item.rawText = texts[i];
            item.normalizedText = texts[i];
            item.sourceApplicationName = i % 3 ? "Terminal" : "Text Editor";
            item.sourceBundleIdentifier = i % 3 ? "org.gnome.Terminal" : "org.gnome.TextEditor";
            item.isFavorite = i % 17 == 0;
            item.createdAt = item.updatedAt = start + std::chrono::seconds(i * 60);
            items.push_back(std::move(item));
        }
        repository.importItems(std::move(items));
        // The import's writes reach the store in the background: they land before measuring.
        while (repository.writer().isDraining())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        SymbolImage::prepareIconTheme();
        new ViewEnvironment(&window);
        window.resize(300, 800);
        panel = new LibraryPanel(model, repository, FileActions{}, &window);
        panel->resize(window.size());
        window.show();
        frame();
    }

    // Lays out what changed and paints it, as the next frame would: the list lays its rows
    // out on the next turn of the event loop, and the window paints what is marked dirty
    // through its backing store, once.
    void frame() { QApplication::processEvents(); }

    QWidget window;
    LibraryPanel *panel = nullptr;
};

Library &library()
{
    // Never destroyed: its widgets must not outlive the application, which main owns.
    static auto *shared = new Library(10'000);
    return *shared;
}

// Typing one more letter and taking it back, over and over: each step is one keystroke,
// written into the field as the user types it.
void keystrokes(benchmark::State &state, std::vector<QString> steps)
{
    auto &lib = library();
    auto *field = lib.panel->searchField();
    std::size_t i = 0;
    for (auto _ : state) {
        field->setText(steps[i++ % steps.size()]);
        emit field->textEdited(field->text());
        lib.frame();
    }
    state.counters["rows"] = lib.panel->list()->model()->rowCount();
    field->setText("");
    emit field->textEdited("");
    lib.frame();
}

void BM_PanelFirstLetterOfASearch(benchmark::State &state)
{
    keystrokes(state, {"", "r"});
}

void BM_PanelNarrowingAWordSearch(benchmark::State &state)
{
    keystrokes(state, {"revie", "review"});
}

void BM_PanelRareWordSearch(benchmark::State &state)
{
    keystrokes(state, {"deadlin", "deadline me"});
}

// One wheel step (three lines of 20 pixels) down the whole list and back, a frame each.
void BM_PanelScrollStep(benchmark::State &state)
{
    auto &lib = library();
    auto *bar = lib.panel->list()->verticalScrollBar();
    int direction = 60;
    for (auto _ : state) {
        if (bar->value() + direction > bar->maximum() || bar->value() + direction < 0)
            direction = -direction;
        bar->setValue(bar->value() + direction);
        // Scrolling moves the pixels already drawn and paints the strip coming into view;
        // the whole screen is painted here, as when the rows under it change too.
        lib.panel->list()->viewport()->update();
        lib.frame();
    }
    state.counters["rows"] = lib.panel->list()->model()->rowCount();
}

BENCHMARK(BM_PanelFirstLetterOfASearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanelNarrowingAWordSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanelRareWordSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanelScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
