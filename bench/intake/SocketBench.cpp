// Needs the Qt layers; a build without them has no socket listener to measure.
#if __has_include(<QCoreApplication>)

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include "platform/claude/ingest/ClaudeSocketListener.hpp"

namespace {

using namespace morvane;

// Sent anew in each iteration. It divides evenly by the number of writers, giving each 25,000.
constexpr std::int64_t envelopes = 100'000;
constexpr int writers = 4;

// Creates the application object only if none exists yet. QCoreApplication keeps referring to argc
// and argv, so they are static and outlive this call.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "morvane_bench_intake";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
}

// One envelope line with its closing newline. The pid is the only part that varies; the payload is
// JSON held in a string, hence the escaped quotes.
std::string envelope(std::int64_t pid)
{
    return R"({"v":1,"event":"hook","receivedAt":1700000000.250000,"pid":)" + std::to_string(pid) +
           R"(,"bridgeVersion":"1","truncated":false,"payload":"{\"session_id\":\"3d5f2ba2-f1fc-44e8-9808-67ef0151f152\",\"cwd\":\"/home/dev/projects/shop\",\"hook_event_name\":\"PreToolUse\",\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"echo hi\"},\"tool_use_id\":\"toolu_0000\"}"})"
           "\n";
}

// Sends the bytes over a connection of their own and closes it. Returns false if connecting or any
// part of the sending failed.
bool send(const std::string &path, const std::string &bytes)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, so the copied path ends in a null byte as long as it is
    // shorter than sun_path, which is 108 bytes on Linux.
    std::memcpy(address.sun_path, path.data(), path.size());
    bool sent =
        ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    for (std::size_t offset = 0; sent && offset < bytes.size();) {
        // May take only part of the data, hence the offset. MSG_NOSIGNAL turns a closed peer into
        // an error return, where SIGPIPE would end the whole benchmark.
        const auto written =
            ::send(descriptor, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        sent = written > 0;
        offset += sent ? static_cast<std::size_t>(written) : 0;
    }
    ::close(descriptor);
    return sent;
}

struct Received {
    std::int64_t events = 0;
    std::int64_t batches = 0;
    QEventLoop *waiting = nullptr; // quit once every envelope has arrived
};

// Counts batches until the stream ends. Both parameters are taken by value, so the coroutine owns
// them while it is suspended and the counters stay valid even if it finishes after the iteration
// that started it.
QCoro::Task<> consume(ClaudeEventStream stream, std::shared_ptr<Received> into)
{
    while (auto batch = co_await stream.next()) {
        into->events += static_cast<std::int64_t>(batch->size());
        ++into->batches;
        // waiting is null until the benchmark really waits, because all envelopes may have arrived
        // before that.
        if (into->events >= envelopes && into->waiting != nullptr) {
            into->waiting->quit();
        }
    }
}

// 100,000 envelopes from four writers to batches on the consuming thread. With
// `perConnection` every envelope has a connection of its own, as the bridge sends them;
// otherwise each writer packs its envelopes into connections of up to 1 MiB.
void runSocketToBatches(benchmark::State &state, bool perConnection)
{
    ensureApplication();
    std::string folder = (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Formed only after mkdtemp has replaced the X characters in folder.
    const auto path = folder + "/bridge.sock";
    std::int64_t batches = 0;
    std::atomic<std::int64_t> failedSends = 0;

    for (auto _ : state) {
        state.PauseTiming();
        ClaudeSocketListener listener(path);
        auto received = std::make_shared<Received>();
        auto task = listener.start();
        std::optional<ClaudeEventStream> stream;
        task.then([&](ClaudeEventStream started) { stream = std::move(started); });
        // The listener starts asynchronously, so events are processed in turns of up to 10 ms
        // until the callback above has delivered the stream.
        while (!stream) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        consume(std::move(*stream), received);
        state.ResumeTiming();

        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                std::string packed;
                // Writer w takes every fourth number from w on, so writer 1 sends 1, 5, 9 and so
                // on. Together the four cover 0 to 99,999 without overlap.
                for (std::int64_t pid = w; pid < envelopes; pid += writers) {
                    if (perConnection) {
                        failedSends += send(path, envelope(pid)) ? 0 : 1;
                        continue;
                    }
                    packed += envelope(pid);
                    // Checked after adding, so a connection can exceed 1 MiB by part of an
                    // envelope. std::exchange hands the text over and leaves packed empty for the
                    // next one.
                    if (packed.size() >= 1024 * 1024) {
                        failedSends += send(path, std::exchange(packed, {})) ? 0 : 1;
                    }
                }
                if (!packed.empty()) {
                    failedSends += send(path, packed) ? 0 : 1;
                }
            });
        }
        for (auto &thread : threads) {
            thread.join();
        }
        // Waits only if envelopes are still due and no send failed; after a failure the total
        // might not be reached, and the loop would then not quit.
        if (received->events < envelopes && failedSends == 0) {
            QEventLoop loop;
            received->waiting = &loop;
            loop.exec();
            // The loop is local to this block, so the pointer must be cleared before a later batch
            // could use it.
            received->waiting = nullptr;
        }

        state.PauseTiming();
        batches += received->batches;
        listener.stop();
        // Restarted before the iteration ends so that each pause is matched; stopping the listener
        // stays out of the time.
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    if (failedSends > 0) {
        state.SkipWithError("a send failed");
    }
    state.SetItemsProcessed(state.iterations() * envelopes);
    // Averaged over the iterations: 600 batches in 3 iterations show as 200, which tells how
    // strongly the envelopes were bundled.
    state.counters["batches"] =
        benchmark::Counter(static_cast<double>(batches), benchmark::Counter::kAvgIterations);
}

void BM_SocketToBatchesOneConnectionEach(benchmark::State &state)
{
    runSocketToBatches(state, true);
}
// Wall time, because the sending runs on other threads, whose CPU time the default clock does not
// count. The fixed count of three bounds a benchmark that opens 100,000 connections per iteration.
BENCHMARK(BM_SocketToBatchesOneConnectionEach)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_SocketToBatchesPacked(benchmark::State &state)
{
    runSocketToBatches(state, false);
}
BENCHMARK(BM_SocketToBatchesPacked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

#endif
