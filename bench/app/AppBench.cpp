// The program as a user starts it: the built `morvane` binary run as a process of its own
// under an X server of its own (Xvfb with openbox), over a home folder holding a prepared
// library of realistic clips (bench/support/RealisticClipRows.hpp). Every time is taken
// from the moment the process is started, by the clock the program writes its moments
// with (MORVANE_MOMENTS_FILE, CLOCK_MONOTONIC): its main window first painted, the list
// painted once the library has loaded, and, for each query shape typed into the search
// field with XTest, the list painted after the query was applied. Beside them: the peak
// resident memory of the process and the processor time it uses over a span at rest with
// the first clip shown. The anchor is a bare Qt Widgets window, started the same way and
// timed the same way: its own executable (BareWindow.cpp), which links only Qt Widgets.
//
// morvane_bench_app            10,000 and 100,000 clips, several rounds
// morvane_bench_app --quick    a small library, one round: checks that it still runs
// morvane_bench_app --first-paint  only the first painted window, program against bare window

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "../support/RealisticClipRows.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "platform/shared/BenchmarkMoments.hpp"
#include "store/persistence/SqliteClipboardStore.hpp"
#include "support/BuildPaths.hpp"

// After every Qt header: Xlib defines names Qt uses.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace morvane;

std::int64_t now()
{
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

double milliseconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

// --- processes --------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string> &arguments, const std::map<std::string, std::string> &set,
            const std::vector<std::string> &unset, const fs::path &log, int keepFd = -1)
{
    const pid_t child = ::fork();
    if (child < 0)
        fail("cannot fork");
    if (child == 0) {
        for (const auto &[name, value] : set)
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const auto &name : unset)
            ::unsetenv(name.c_str());
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        std::vector<char *> argv;
        for (const auto &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return child;
}

// Ends the process: a termination signal (the program quits through its quit path), then a
// kill should it not end in time.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        sleepMs(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

bool running(pid_t pid)
{
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

// Processor time (user and system) the process has used so far, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which ends with the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stol(field);
        if (index == 15)
            break;
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory, in MB.
double peakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// --- the X server -------------------------------------------------------------------------

class XServer {
public:
    explicit XServer(const fs::path &logs)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            fail("cannot make a pipe");
        m_server = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                          "1600x1000x24", "-nolisten", "tcp"},
                         {}, {}, logs / "xvfb.log", ends[1]);
        ::close(ends[1]);
        std::string number;
        char c = 0;
        while (::read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ends[0]);
        if (number.empty())
            fail("Xvfb did not start (see " + (logs / "xvfb.log").string() + ")");
        m_name = ":" + number;
        m_display = XOpenDisplay(m_name.c_str());
        if (m_display == nullptr)
            fail("cannot open display " + m_name);
        m_manager = spawn({"/usr/bin/openbox", "--sm-disable"}, {{"DISPLAY", m_name}}, {},
                          logs / "openbox.log");
        const Atom managerSelection = XInternAtom(m_display, "WM_S0", False);
        for (int i = 0; i < 500 && XGetSelectionOwner(m_display, managerSelection) == None; ++i)
            sleepMs(10);
        if (XGetSelectionOwner(m_display, managerSelection) == None)
            fail("openbox did not start");
    }
    ~XServer()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        stop(m_manager);
        stop(m_server);
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &name() const { return m_name; }
    Display *display() const { return m_display; }

private:
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_name;
    Display *m_display = nullptr;
};

// The CLIPBOARD selection held by this process, with one text, for a paste.
class ClipboardOwner {
public:
    ClipboardOwner(const std::string &displayName, std::string text) : m_text(std::move(text))
    {
        m_display = XOpenDisplay(displayName.c_str());
        if (m_display == nullptr)
            fail("cannot open display for the clipboard");
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_plain = XInternAtom(m_display, "text/plain;charset=utf-8", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        if (XGetSelectionOwner(m_display, m_clipboard) != m_window)
            fail("cannot own the clipboard");
        m_thread = std::thread([this] { serve(); });
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        m_thread.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;

private:
    void serve()
    {
        // Answers as a desktop program would: woken by the request itself, not by looking
        // again every millisecond, which added up to a millisecond to each of a paste's
        // two requests.
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            if (XPending(m_display) == 0) {
                ::poll(&connection, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent &request = event.xselectionrequest;
            XSelectionEvent answer{};
            answer.type = SelectionNotify;
            answer.display = request.display;
            answer.requestor = request.requestor;
            answer.selection = request.selection;
            answer.target = request.target;
            answer.time = request.time;
            answer.property = request.property == None ? request.target : request.property;
            if (request.target == m_targets) {
                const Atom offered[] = {m_targets, m_utf8, m_plain, XA_STRING};
                XChangeProperty(m_display, request.requestor, answer.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char *>(offered),
                                4);
            } else if (request.target == m_utf8 || request.target == m_plain ||
                       request.target == XA_STRING) {
                XChangeProperty(m_display, request.requestor, answer.property, request.target, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char *>(m_text.data()),
                                static_cast<int>(m_text.size()));
            } else {
                answer.property = None;
            }
            XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent *>(&answer));
            XFlush(m_display);
        }
    }

    std::string m_text;
    Display *m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_utf8 = 0, m_targets = 0, m_plain = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// --- keys -----------------------------------------------------------------------------

void key(Display *display, KeySym symbol, bool withControl = false)
{
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (withControl)
        XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
}

KeySym symbolOf(char c)
{
    return c == ' ' ? XK_space : static_cast<KeySym>(XStringToKeysym(std::string(1, c).c_str()));
}

// --- moments ------------------------------------------------------------------------------

class Moments {
public:
    explicit Moments(fs::path file) : m_file(std::move(file)) {}

    const fs::path &file() const { return m_file; }

    // The first moment of that name after `after`, waiting up to `timeoutMs` for it.
    std::optional<std::int64_t> wait(const std::string &name, std::int64_t after, int timeoutMs,
                                     pid_t process)
    {
        const auto deadline = now() + static_cast<std::int64_t>(timeoutMs) * 1'000'000;
        while (now() < deadline) {
            for (const auto &[what, when] : read()) {
                if (what == name && when > after)
                    return when;
            }
            if (!running(process))
                return std::nullopt;
            sleepMs(1);
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, std::int64_t>> read() const
    {
        std::vector<std::pair<std::string, std::int64_t>> moments;
        std::ifstream in(m_file);
        std::string name;
        std::int64_t when = 0;
        while (in >> name >> when)
            moments.emplace_back(name, when);
        return moments;
    }

    fs::path m_file;
};

// --- the library --------------------------------------------------------------------------

fs::path templateStore(std::size_t count)
{
    return fs::temp_directory_path() / ("morvane-bench-app-" + std::to_string(count) + "-counted.store");
}

// Writes the library once in the current layout (kept between runs).
void prepareTemplate(std::size_t count)
{
    const auto path = templateStore(count);
    if (fs::exists(path))
        return;
    std::printf("preparing a library of %zu clips at %s\n", count, path.c_str());
    std::fflush(stdout);
    const auto partial = fs::path(path.string() + ".partial");
    fs::remove(partial);
    {
        SqliteClipboardStore schema(partial);
    }
    {
        SQLite::Database db(partial.string(), SQLite::OPEN_READWRITE);
        bench::insertRealisticClips(db, count);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    fs::remove(partial.string() + "-wal");
    fs::remove(partial.string() + "-shm");
    fs::rename(partial, path);
}

// A home folder of its own: the library copied in, monitoring paused (the paste of a query
// must not become a clip) and no history limit below the library's size.
void prepareHome(const fs::path &home, std::optional<std::size_t> count)
{
    fs::remove_all(home);
    fs::create_directories(home / "data" / "Morvane");
    fs::permissions(home / "data" / "Morvane", fs::perms::owner_all);
    fs::create_directories(home / "config");
    if (count) {
        fs::copy_file(templateStore(*count), home / "data" / "Morvane" / "Morvane.store");
        UserDefaults defaults(home / "config" / UserDefaults::standardDomain / "defaults.json");
        defaults.setBoolean("monitoringPaused", true);
        defaults.setInteger("historyLimit", static_cast<std::int64_t>(*count) * 2);
    }
    // The copy leaves up to 2 GB of dirty pages; written back while the program starts, they
    // would time the disk instead of the program (a user's library is not fresh from a copy).
    const int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::syncfs(folder);
        ::close(folder);
    }
}

// --- a run --------------------------------------------------------------------------------

struct Options {
    bool quick = false;
    // Only the first paints: no list, rest or keys (a quick look at start-up).
    bool firstPaintOnly = false;
    std::vector<std::size_t> counts{10'000, 100'000};
    int rounds = 3;
    int bareRounds = 5;
    int restSeconds = 10;
    int keyRounds = 5;
};

struct QueryShape {
    const char *name;
    std::string text;
    bool pasted;
};

std::vector<QueryShape> queryShapes()
{
    std::string passage;
    const char *words[] = {"the",     "library",  "keeps",   "every", "copy",
                           "within",  "reach",    "while",   "Morvane", "renders",
                           "Markdown", "files",   "sessions", "summary", "context"};
    for (std::size_t i = 0; passage.size() < 200; ++i) {
        passage += words[i % std::size(words)];
        passage += ' ';
    }
    passage.resize(200);
    return {{"a first letter", "l", false},
            {"a common word", "library", false},
            {"a two-term query", "library review", false},
            {"a pasted 200-character passage", passage, true}};
}

struct Session {
    double firstPaintMs = 0;
    double listMs = 0;
    double peakMB = 0;
    std::optional<double> restCpuPercent;
    std::map<std::string, std::vector<double>> keystrokeMs;
};

class Run {
public:
    Run(Options options, fs::path binary, fs::path bare)
        : m_options(std::move(options)), m_binary(std::move(binary)), m_bare(std::move(bare)),
          m_work(fs::temp_directory_path() /
                 ("morvane-bench-app-run-" + std::to_string(::getpid()))),
          m_server((fs::create_directories(m_work), m_work))
    {
    }
    // A run that ends in a failure keeps its logs (the server's, the window manager's, the
    // last start's) for a look afterwards; one that succeeds leaves nothing behind.
    ~Run()
    {
        std::error_code ignored;
        fs::remove_all(std::uncaught_exceptions() > 0 ? m_work / "home" : m_work, ignored);
    }

    // One start of the program (or of the bare window when `count` is absent).
    Session start(std::optional<std::size_t> count, bool measureRest, bool measureKeys)
    {
        const auto home = m_work / "home";
        prepareHome(home, count);
        Moments moments(m_work / "moments");
        fs::remove(moments.file());
        std::map<std::string, std::string> environment{
            {"HOME", home.string()},
            {"XDG_DATA_HOME", (home / "data").string()},
            {"XDG_CONFIG_HOME", (home / "config").string()},
            // Shared by every start, so that no start pays for filling a cache.
            {"XDG_CACHE_HOME", (fs::temp_directory_path() / "morvane-bench-app-cache").string()},
            {"DISPLAY", m_server.name()},
            {"QT_QPA_PLATFORM", "xcb"},
            {BenchmarkMoments::fileVariable, moments.file().string()},
        };
        const std::vector<std::string> unset{"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                             "QT_SCALE_FACTOR", "MORVANE_CLAUDE_CODE"};
        const auto log = m_work / (count ? "morvane.log" : "bare.log");
        const std::int64_t started = now();
        const pid_t pid = spawn({(count ? m_binary : m_bare).string()}, environment, unset, log);
        struct Ender {
            pid_t pid;
            ~Ender() { stop(pid); }
        } ender{pid};
        const auto failed = [&](const std::string &what) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            fail(what + "\n--- " + log.string() + "\n" + text.str());
        };

        Session session;
        const auto painted = moments.wait("painted", 0, 60'000, pid);
        if (!painted)
            failed("no painted window");
        session.firstPaintMs = milliseconds(*painted - started);
        if (count && !m_options.firstPaintOnly) {
            const auto loaded = moments.wait("loaded", 0, 600'000, pid);
            if (!loaded)
                failed("the library did not load");
            const auto list = moments.wait("painted", *loaded, 10'000, pid);
            if (!list)
                failed("the list was not painted after the library loaded");
            session.listMs = milliseconds(*list - started);
        }
        if (measureRest) {
            // Let what start-up left in the queue settle first.
            sleepMs(2000);
            const double before = cpuSeconds(pid);
            sleepMs(m_options.restSeconds * 1000);
            session.restCpuPercent = (cpuSeconds(pid) - before) * 100.0 / m_options.restSeconds;
        }
        if (measureKeys && count) {
            Display *display = m_server.display();
            // The search field takes the keys (Ctrl+F).
            key(display, XK_f, true);
            sleepMs(300);
            for (const auto &shape : queryShapes()) {
                for (int round = 0; round < m_options.keyRounds; ++round) {
                    const auto measured = query(display, moments, pid, shape);
                    if (!measured)
                        failed(std::string("no painted list after ") + shape.name);
                    session.keystrokeMs[shape.name].push_back(*measured);
                    clear(display, moments, pid);
                }
            }
        }
        session.peakMB = peakMegabytes(pid);
        return session;
    }

    const Options &options() const { return m_options; }

private:
    // The time from a key (or the paste) that completes the query to the list painted with
    // its results; the keys before it are typed and waited for first.
    std::optional<double> query(Display *display, Moments &moments, pid_t pid,
                                const QueryShape &shape)
    {
        const auto sendAndWait = [&](const std::function<void()> &send) -> std::optional<double> {
            const std::int64_t sent = now();
            send();
            const auto applied = moments.wait("query", sent, 10'000, pid);
            if (!applied)
                return std::nullopt;
            const auto painted = moments.wait("painted", *applied, 10'000, pid);
            if (!painted)
                return std::nullopt;
            return milliseconds(*painted - sent);
        };
        if (shape.pasted) {
            const ClipboardOwner owner(m_server.name(), shape.text);
            return sendAndWait([&] { key(display, XK_v, true); });
        }
        for (std::size_t i = 0; i + 1 < shape.text.size(); ++i) {
            if (!sendAndWait([&] { key(display, symbolOf(shape.text[i])); }))
                return std::nullopt;
        }
        return sendAndWait([&] { key(display, symbolOf(shape.text.back())); });
    }

    // Empties the search field and waits for the full list painted again.
    void clear(Display *display, Moments &moments, pid_t pid)
    {
        key(display, XK_a, true);
        const std::int64_t sent = now();
        key(display, XK_BackSpace);
        if (const auto applied = moments.wait("query", sent, 10'000, pid))
            moments.wait("painted", *applied, 10'000, pid);
        sleepMs(50);
    }

    Options m_options;
    fs::path m_binary;
    fs::path m_bare;
    fs::path m_work;
    XServer m_server;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string withThousands(std::size_t value)
{
    auto text = std::to_string(value);
    for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
        text.insert(static_cast<std::size_t>(at), ",");
    return text;
}

int runBenchmark(const Options &options, const fs::path &binary, const fs::path &bareBinary)
{
    for (const auto count : options.counts)
        prepareTemplate(count);
    std::printf("bench/app: %s, %d round(s); load average at the start %s\n",
                options.quick ? "quick" : options.firstPaintOnly ? "first paints only" : "full", options.rounds, loadAverage().c_str());
    std::fflush(stdout);
    Run run(options, binary, bareBinary);

    std::vector<double> bareFirst, barePeak;
    std::optional<double> bareRest;
    for (int round = 0; round < options.bareRounds; ++round) {
        const auto session = run.start(std::nullopt, round == 0, false);
        bareFirst.push_back(session.firstPaintMs);
        barePeak.push_back(session.peakMB);
        if (session.restCpuPercent)
            bareRest = session.restCpuPercent;
    }
    const double bare = median(bareFirst);

    std::printf("\n| measure | morvane | anchor: bare Qt window | ratio |\n|---|---|---|---|\n");
    std::printf("| first painted window, no library | | %.0f ms | 1.00× |\n", bare);
    for (const auto count : options.counts) {
        const auto clips = withThousands(count);
        std::vector<double> first, list, peak, anchor;
        Session detailed;
        for (int round = 0; round < options.rounds; ++round) {
            // Each start of the program follows one of the bare window, so that both see the
            // same load on a busy machine.
            anchor.push_back(run.start(std::nullopt, false, false).firstPaintMs);
            // The rest and the keys are measured in the last round, after the others.
            const bool last = round + 1 == options.rounds && !options.firstPaintOnly;
            const auto session = run.start(count, last, last);
            first.push_back(session.firstPaintMs);
            list.push_back(session.listMs);
            peak.push_back(session.peakMB);
            if (last)
                detailed = session;
        }
        std::printf("| first painted window, %s clips | %.0f ms | %.0f ms | %.2f× |\n",
                    clips.c_str(), median(first), median(anchor), median(first) / median(anchor));
        if (options.firstPaintOnly) {
            std::fflush(stdout);
            continue;
        }
        std::printf("| process start to full list, %s clips | %.0f ms | | |\n", clips.c_str(),
                    median(list));
        std::printf("| peak resident memory, %s clips | %.0f MB | %.0f MB | %.2f× |\n",
                    clips.c_str(), median(peak), median(barePeak), median(peak) / median(barePeak));
        for (const auto &shape : queryShapes()) {
            const auto &times = detailed.keystrokeMs[shape.name];
            std::printf("| keystroke to painted list, %s, %s clips | %.1f ms (max %.1f) | | budget 16 ms |\n",
                        shape.name, clips.c_str(), median(times),
                        times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()));
        }
        std::printf("| processor at rest over %d s, first clip shown, %s clips | %.1f %% of a core | %.1f %% | |\n",
                    options.restSeconds, clips.c_str(), detailed.restCpuPercent.value_or(0),
                    bareRest.value_or(0));
        std::fflush(stdout);
    }
    std::printf("\nload average at the end %s\n", loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            options.quick = true;
            options.counts = {300};
            options.rounds = 1;
            options.bareRounds = 1;
            options.restSeconds = 2;
            options.keyRounds = 1;
        } else if (std::strcmp(argv[i], "--first-paint") == 0) {
            options.firstPaintOnly = true;
        } else if (std::strncmp(argv[i], "--clips=", 8) == 0) {
            options.counts = {static_cast<std::size_t>(std::stoul(argv[i] + 8))};
        } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            options.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--first-paint] [--clips=N] [--rounds=N]\n", argv[0]);
            return 2;
        }
    }
    try {
        return runBenchmark(options, morvane::build::programPath(),
                            morvane::build::bareWindowPath());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench/app: %s\n", error.what());
        return 1;
    }
}
