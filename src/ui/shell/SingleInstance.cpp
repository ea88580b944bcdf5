#include "ui/shell/SingleInstance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <nlohmann/json.hpp>

#include "platform/shared/QtText.hpp"

namespace morvane {
namespace {

// A request is one JSON object: {"open": [paths]}; an empty list asks for the window.
constexpr qint64 maximumRequestBytes = 1 << 20;

QString socketPath(const std::filesystem::path &supportFolder)
{
    return toQString((supportFolder / SingleInstance::socketName).string());
}

} // namespace

std::string SingleInstance::folderFailureMessage(const std::filesystem::path &supportFolder,
                                                 const std::string &reason)
{
    return "Morvane cannot write to its data folder " + supportFolder.string() + ": " + reason +
           ".";
}

SingleInstance::Claim SingleInstance::claim(const std::filesystem::path &supportFolder)
{
    const auto reason = [](int error) {
        const char *text = ::strerrordesc_np(error);
        return std::string(text != nullptr ? text : "Unknown error");
    };
    Claim claim;
    std::error_code made;
    std::filesystem::create_directories(supportFolder, made);
    if (made) {
        claim.folderFailure = reason(made.value());
        return claim;
    }
    const auto lockPath = (supportFolder / lockName).string();
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        // A lock that cannot be opened for writing is no sign of another instance; one that
        // can still be read and is held is.
        const int openError = errno;
        const FileDescriptor existing(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (existing && ::flock(existing.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            claim.heldElsewhere = true;
        } else {
            claim.folderFailure = reason(openError);
        }
        return claim;
    }
    // The lock lasts as long as the descriptor, so a crash never leaves it behind.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            claim.heldElsewhere = true;
        } else {
            claim.folderFailure = reason(errno);
        }
        return claim;
    }
    // The stores, the spool and the socket all need the folder itself to be writable.
    if (::faccessat(AT_FDCWD, supportFolder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        claim.folderFailure = reason(errno);
        return claim;
    }
    auto *server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket left here belongs to a process that is gone.
    QLocalServer::removeServer(socketPath(supportFolder));
    server->listen(socketPath(supportFolder));
    claim.instance.reset(new SingleInstance(std::move(lock), server));
    return claim;
}

SingleInstance::SingleInstance(FileDescriptor lock, QLocalServer *server)
    : m_lock(std::move(lock)), m_server(server)
{
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    m_server->close();
}

void SingleInstance::accept()
{
    while (QLocalSocket *connection = m_server->nextPendingConnection()) {
        connection->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QPointer<SingleInstance> self(this);
        connect(connection, &QLocalSocket::readyRead, connection, [connection, buffer] {
            buffer->append(connection->readAll());
            if (buffer->size() > maximumRequestBytes) {
                connection->abort();
            }
        });
        connect(connection, &QLocalSocket::disconnected, this, [this, connection, buffer] {
            buffer->append(connection->readAll());
            connection->deleteLater();
            const auto request =
                nlohmann::json::parse(buffer->begin(), buffer->end(), nullptr, false);
            if (!request.is_object() || !request.contains("open") || !request["open"].is_array()) {
                return;
            }
            std::vector<std::string> files;
            for (const auto &file : request["open"]) {
                if (file.is_string()) {
                    files.push_back(file.get<std::string>());
                }
            }
            if (files.empty()) {
                emit reopenRequested();
            } else {
                emit openRequested(files);
            }
        });
    }
}

bool SingleInstance::handOff(const std::filesystem::path &supportFolder,
                             const std::vector<std::string> &files)
{
    const std::string request = nlohmann::json{{"open", files}}.dump() + "\n";
    // The running instance may be starting and not listen yet.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath(supportFolder));
        if (socket.waitForConnected(1000)) {
            socket.write(request.data(), static_cast<qint64>(request.size()));
            // Disconnecting writes what is still buffered first.
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState &&
                !socket.waitForDisconnected(3000)) {
                return false;
            }
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace morvane
