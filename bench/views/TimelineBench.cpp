// The timeline of a 10,000-event session: building its rows, taking a newer state with one
// more event (rows inserted and changed in place, no reset) in the timeline and in the
// overview's few newest rows, and painting a screenful of them with the delegate
// (offscreen), the work of one frame while scrolling.

#include <optional>

#include <QImage>
#include <QListView>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "app/sessions/SessionPaneTexts.hpp"
#include "app/sessions/TimelineModel.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/EventGroupDelegate.hpp"

namespace {

using namespace morvane;

const Date now = dateFromReferenceSecondsUnchecked(800'000'000);

// Commands and failures never fold, so every event is a row of its own.
ClaudeSessionState session(int events)
{
    ClaudeSessionState state;
    for (int i = 0; i < events; ++i) {
        ClaudeEvent event;
        std::array<std::uint8_t, 16> bytes{};
        bytes[0] = std::uint8_t(i >> 8);
        bytes[1] = std::uint8_t(i);
        event.id = Uuid(bytes);
        event.sequence = i;
        event.occurredAt = now - std::chrono::seconds(events - i);
        event.kind = i % 5 ? ClaudeEventKind::commandRun : ClaudeEventKind::toolFailed;
        event.payload.label = "npm test -- --filter checkout/retry " + std::to_string(i);
        state.events.push_back(std::move(event));
    }
    return state;
}

void BM_TimelineRows(benchmark::State &bench)
{
    const auto state = session(10'000);
    for (auto _ : bench) {
        TimelineModel model;
        model.setState(state, now);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_TimelineRows)->Unit(benchmark::kMillisecond);

// The live case: the session grows by an event, then the next state drops it again, so
// every round inserts or removes a row among 10,000 and compares the rest; in the timeline
// (every row) and in the overview (the six newest rows).
void oneNewEvent(benchmark::State &bench, std::optional<std::size_t> limit)
{
    const auto state = session(10'000);
    auto grown = state;
    grown.events.push_back(session(10'001).events.back());
    TimelineModel model;
    model.setState(state, now, limit);
    bool more = false;
    for (auto _ : bench) {
        more = !more;
        model.setState(more ? grown : state, now, limit);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK_CAPTURE(oneNewEvent, timeline, std::nullopt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneNewEvent, overview, std::optional(OverviewRule::recentGroups))
    ->Unit(benchmark::kMicrosecond);

// A live session as the program sees it: each state is the one before with one more
// event, so the timeline groups only the newest events again.
void BM_TimelineLiveSession(benchmark::State &bench)
{
    auto live = session(10'000);
    const auto more = session(30'000);
    TimelineModel model;
    model.setState(live, now);
    std::size_t next = 10'000;
    for (auto _ : bench) {
        live.events.push_back(more.events[next++ % more.events.size()]);
        model.setState(live, now);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_TimelineLiveSession)->Unit(benchmark::kMillisecond);

void BM_TimelineScreenful(benchmark::State &bench)
{
    TimelineModel model;
    model.setState(session(10'000), now);
    QListView view;
    view.resize(640, 800);
    EventGroupDelegate delegate(&view, 1.0);
    QImage canvas(640, 800, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    const int height = delegate.sizeHint(option, model.index(0)).height();
    int first = 0;
    for (auto _ : bench) {
        QPainter painter(&canvas);
        for (int y = 0, row = first; y < 800; y += height, ++row) {
            option.rect = QRect(0, y, 640, height);
            delegate.paint(&painter, option, model.index(row % model.rowCount()));
        }
        first = (first + 37) % model.rowCount();
    }
}
BENCHMARK(BM_TimelineScreenful)->Unit(benchmark::kMillisecond);

} // namespace
