#include "platform/shared/ProcessRunner.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <sys/types.h>
#include <unistd.h>

#include "platform/shared/QtText.hpp"

namespace morvane {

namespace {

constexpr int killGraceMilliseconds = 2000;

int milliseconds(std::chrono::duration<double> d)
{
    const double ms = std::ceil(d.count() * 1000);
    return ms <= 0 ? 0 : ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void appendCapped(std::string &out, const QByteArray &bytes, std::size_t limit)
{
    if (out.size() >= limit) {
        return;
    }
    const auto take = std::min(limit - out.size(), static_cast<std::size_t>(bytes.size()));
    out.append(bytes.constData(), take);
}

void signalGroup(qint64 leader, int signal)
{
    if (leader > 0) {
        ::kill(-static_cast<pid_t>(leader), signal);
    }
}

// The runs under way, for `endRunsUnderWay`. Made once and never destroyed: a run on a
// pool thread may still end while the program's statics are torn down.
struct Run {
    qint64 leader = 0; // 0 until the child has started
    bool ending = false;
    bool killed = false;
};

struct Runs {
    std::mutex mutex;
    std::condition_variable over;
    std::set<Run *> underWay;
};

Runs &runs()
{
    static auto *const all = new Runs;
    return *all;
}

// Counts one run as under way from before its child starts until it is over, so that an
// end asked for while the child is starting reaches it too.
class UnderWay {
public:
    UnderWay()
    {
        const std::lock_guard lock(runs().mutex);
        runs().underWay.insert(&m_run);
    }
    ~UnderWay()
    {
        auto &all = runs();
        {
            const std::lock_guard lock(all.mutex);
            all.underWay.erase(&m_run);
        }
        all.over.notify_all();
    }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

    void started(qint64 leader)
    {
        const std::lock_guard lock(runs().mutex);
        m_run.leader = leader;
        if (m_run.ending) {
            signalGroup(leader, m_run.killed ? SIGKILL : SIGTERM);
        }
    }

private:
    Run m_run;
};

} // namespace

void endRunsUnderWay(std::chrono::milliseconds grace)
{
    auto &all = runs();
    std::unique_lock lock(all.mutex);
    const auto over = [&] { return all.underWay.empty(); };
    for (auto *run : all.underWay) {
        run->ending = true;
        signalGroup(run->leader, SIGTERM);
    }
    if (all.over.wait_for(lock, grace, over)) {
        return;
    }
    for (auto *run : all.underWay) {
        run->killed = true;
        signalGroup(run->leader, SIGKILL);
    }
    all.over.wait_for(lock, grace, over);
}

ProcessResult runProcess(const ProcessRequest &request)
{
    ProcessResult result;
    QEventLoop loop;
    QProcess process;
    process.setProgram(QString::fromStdString(request.program.string()));
    QStringList arguments;
    for (const auto &argument : request.arguments) {
        arguments << toQString(argument);
    }
    process.setArguments(arguments);
    if (request.workingFolder) {
        process.setWorkingDirectory(QString::fromStdString(request.workingFolder->string()));
    }
    if (!request.input) {
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    }
    if (!request.capturesErrorOutput) {
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // A group of its own, so that ending the run reaches whatever the child started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        appendCapped(result.standardOutput, process.readAllStandardOutput(), request.outputLimit);
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        appendCapped(result.standardError, process.readAllStandardError(), request.outputLimit);
    });
    bool finished = false;
    QObject::connect(&process, &QProcess::finished, [&](int code, QProcess::ExitStatus) {
        result.status = code;
        finished = true;
        loop.quit();
    });

    UnderWay underWay;
    process.start();
    if (!process.waitForStarted(-1)) {
        result.ending = ProcessResult::Ending::failedToStart;
        return result;
    }
    const qint64 leader = process.processId();
    underWay.started(leader);
    result.ending = ProcessResult::Ending::exited;
    if (request.input) {
        // Written by the event loop as the child reads, while the outputs are drained.
        process.write(request.input->data(), static_cast<qint64>(request.input->size()));
        process.closeWriteChannel();
    }

    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        result.ending = ProcessResult::Ending::timedOut;
        signalGroup(leader, SIGTERM);
        grace.start(killGraceMilliseconds);
    });
    QObject::connect(&grace, &QTimer::timeout, [&] { signalGroup(leader, SIGKILL); });
    deadline.start(milliseconds(request.timeout));

    if (!finished) {
        loop.exec();
    }
    // Whatever the child left behind in its group (a grandchild holding the pipes) goes
    // with it.
    signalGroup(leader, SIGKILL);
    appendCapped(result.standardOutput, process.readAllStandardOutput(), request.outputLimit);
    appendCapped(result.standardError, process.readAllStandardError(), request.outputLimit);
    process.close();
    return result;
}

} // namespace morvane
