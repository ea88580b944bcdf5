// From the start of the program to the main window's first paint, with 10,000 clips of
// realistic size in the clip store (bench/support/ClipCorpus.hpp): the composition root,
// the window and its views are built and painted before the library loads, so the figure
// must not grow with the store. The time until the library has loaded is reported beside
// it as "loaded_ms".

#include <chrono>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include "../support/RealisticClipRows.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "store/persistence/SqliteClipboardStore.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MorvaneWindowController.hpp"

namespace {

using namespace morvane;

constexpr std::size_t clipCount = 10'000;

std::filesystem::path supportFolder()
{
    return std::filesystem::temp_directory_path() /
           ("morvane-bench-startup-" + std::to_string(clipCount) + "-counted");
}

// Writes the store once (kept between runs) in one transaction.
void prepareStore()
{
    const auto folder = supportFolder();
    const auto path = folder / "Morvane.store";
    if (std::filesystem::exists(path)) {
        return;
    }
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const auto partial = folder / "partial.store";
    std::filesystem::remove(partial);
    {
        SqliteClipboardStore schema(partial.string());
    }
    SQLite::Database db(partial.string(), SQLite::OPEN_READWRITE);
    bench::insertRealisticClips(db, clipCount);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::rename(partial, path);
}

// Notes the first paint of a widget.
class FirstPaint final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void StartToFirstPaintedWindow(benchmark::State &state)
{
    prepareStore();
    const auto folder = supportFolder();
    double loadedTotal = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        UserDefaults defaults(folder / "defaults.json");
        UserDefaults earlier(folder / "earlier.json");
        AppEnvironment::Options options;
        options.supportFolder = folder;
        options.defaults = &defaults;
        options.earlierDefaults = &earlier;
        options.home = folder / "home";
        AppEnvironment environment(std::move(options));
        MorvaneWindowController controller(environment);
        FirstPaint paint;
        controller.window().centralWidget()->installEventFilter(&paint);
        controller.show();
        bool started = false;
        QObject::connect(&environment, &AppEnvironment::started, [&] { started = true; });
        [](AppEnvironment &target) -> QCoro::Task<> { co_await target.start(); }(environment);
        while (!paint.painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        while (!started) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        loadedTotal += static_cast<double>(clock.elapsed());
        environment.stop();
    }
    state.counters["loaded_ms"] =
        benchmark::Counter(loadedTotal / static_cast<double>(state.iterations()));
}
BENCHMARK(StartToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
