// From the start of the program to the main window's first paint, with 10,000 clips of
// realistic size in the clip store (bench/support/ClipCorpus.hpp): the composition root,
// the window and its views are built and painted before the library loads, so the figure
// must not grow with the store. The time until the library has loaded is reported beside
// it as "loaded_ms".

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include "../support/ClipCorpus.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Uuid.hpp"
#include "platform/settings/BundledFonts.hpp"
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
           ("morvane-bench-startup-" + std::to_string(clipCount));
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
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(
        db, "INSERT INTO clips (identifier, rawText, normalizedText, formatRawValue,"
            " sourceApplicationName, sourceBundleIdentifier, createdAt, updatedAt, contentHash,"
            " title, preview, searchText) VALUES (?, ?, ?, 'shellOutput', 'Terminal',"
            " 'org.gnome.Terminal', ?, ?, ?, ?, ?, ?)");
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> logSize(std::log(200.0), std::log(20'000.0));
    for (std::size_t i = 0; i < clipCount; ++i) {
        const std::size_t bytes =
            i % 50 == 49 ? 200'000 : static_cast<std::size_t>(std::exp(logSize(random)));
        const auto text = bench::clipText(random, bytes);
        const auto title = text.substr(0, std::min<std::size_t>(text.find('\n'), 60));
        const auto created = static_cast<std::int64_t>(i) * 1'000'000'000;
        insert.bind(1, Uuid::generate().toString());
        insert.bind(2, text);
        insert.bind(3, text);
        insert.bind(4, created);
        insert.bind(5, created);
        insert.bind(6, ClipboardItem::hash(text));
        insert.bind(7, title);
        insert.bind(8, text.substr(0, 200));
        insert.bind(9, title + "\nterminal\nshell output\n" + text.substr(0, 12'000));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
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
    morvane::BundledFonts::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
