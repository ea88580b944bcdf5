#include "platform/shared/ProcessRunner.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>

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

} // namespace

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

    process.start();
    if (!process.waitForStarted(-1)) {
        result.ending = ProcessResult::Ending::failedToStart;
        return result;
    }
    const qint64 leader = process.processId();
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
