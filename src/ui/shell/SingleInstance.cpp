#include "ui/shell/SingleInstance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <thread>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <nlohmann/json.hpp>

#include "platform/claude/ingest/LocalSocket.hpp"

namespace morvane {
namespace {

// A request is one JSON object: {"open": [paths]}; an empty list asks for the window.
constexpr std::size_t maximumRequestBytes = 1 << 20;
constexpr int backlog = 16;

std::string socketPath(const std::filesystem::path &supportFolder)
{
    return (supportFolder / SingleInstance::socketName).string();
}

// One connection of a later start, read to its end on the event loop; what it sent is
// handed on once it closes.
class Request final : public QObject {
public:
    Request(FileDescriptor connection, std::function<void(const std::string &)> done,
            QObject *parent)
        : QObject(parent), m_connection(std::move(connection)), m_done(std::move(done)),
          m_notifier(new QSocketNotifier(m_connection.get(), QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, &Request::read);
    }

    void read()
    {
        const auto status =
            LocalSocket::readAvailable(m_connection, m_bytes, maximumRequestBytes + 1);
        if (status == LocalSocket::ReadStatus::wouldBlock) {
            return;
        }
        m_notifier->setEnabled(false);
        m_connection.reset();
        deleteLater();
        // A request that breaks off or runs past the limit is dropped unread.
        if (status == LocalSocket::ReadStatus::endOfFile) {
            m_done(m_bytes);
        }
    }

private:
    FileDescriptor m_connection;
    std::function<void(const std::string &)> m_done;
    QSocketNotifier *m_notifier;
    std::string m_bytes;
};

} // namespace

// The socket beside the lock, accepting on the event loop.
class SingleInstance::Listener {
public:
    explicit Listener(LocalSocket::BoundSocket socket, std::string path)
        : m_socket(std::move(socket)), m_path(std::move(path))
    {
    }
    ~Listener() { LocalSocket::removeIfSame(m_path, m_socket.device, m_socket.inode); }

    void start(SingleInstance *owner)
    {
        m_notifier =
            std::make_unique<QSocketNotifier>(m_socket.descriptor.get(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, owner, [this, owner] {
            while (auto connection = LocalSocket::accept(m_socket.descriptor)) {
                // Only this user's own programs hand files over.
                const auto peer = LocalSocket::peerUid(*connection);
                if (!peer || *peer != LocalSocket::currentUid()) {
                    continue;
                }
                auto *request = new Request(
                    std::move(*connection),
                    [owner](const std::string &bytes) { owner->deliver(bytes); }, owner);
                // The later start writes at once; reading now saves a turn of the loop.
                request->read();
            }
        });
    }

private:
    LocalSocket::BoundSocket m_socket;
    std::string m_path;
    // Goes before the socket it watches.
    std::unique_ptr<QSocketNotifier> m_notifier;
};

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
    // Holding the lock, anything left at the socket's path belongs to a process that is
    // gone. Without the socket this start still runs; later starts then cannot reach it.
    const auto path = socketPath(supportFolder);
    ::unlink(path.c_str());
    std::unique_ptr<Listener> listener;
    try {
        listener = std::make_unique<Listener>(LocalSocket::listen(path, backlog), path);
    } catch (const std::exception &) {
    }
    claim.instance.reset(new SingleInstance(std::move(lock), std::move(listener)));
    return claim;
}

SingleInstance::SingleInstance(FileDescriptor lock, std::unique_ptr<Listener> listener)
    : m_lock(std::move(lock)), m_listener(std::move(listener))
{
    if (m_listener) {
        m_listener->start(this);
    }
}

// The socket's file goes before the lock, so the next holder finds the path free.
SingleInstance::~SingleInstance()
{
    m_listener.reset();
}

void SingleInstance::deliver(const std::string &bytes)
{
    const auto request = nlohmann::json::parse(bytes, nullptr, false);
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
}

bool SingleInstance::handOff(const std::filesystem::path &supportFolder,
                             const std::vector<std::string> &files)
{
    using namespace std::chrono_literals;
    const std::string request = nlohmann::json{{"open", files}}.dump() + "\n";
    // The running instance may be starting and not listen yet.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (const auto connection = LocalSocket::connectTo(socketPath(supportFolder), 3s)) {
            // Closing the connection after the last byte tells the instance the request is whole.
            return LocalSocket::sendAll(*connection, request);
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

} // namespace morvane
