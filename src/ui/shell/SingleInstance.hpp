#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "core/shared/FileDescriptor.hpp"

class QLocalServer;

namespace morvane {

// One running program per user: the first to start holds a lock in the support folder and
// listens on a socket beside it; a later start hands its files (or, with none, a request to
// show the window) to that one and exits.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char *lockName = "Morvane.lock";
    static constexpr const char *socketName = "instance.sock";

    // This process's instance, or absent when another process holds the lock.
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path &supportFolder);
    // Hands the files to the running instance; false when it cannot be reached.
    static bool handOff(const std::filesystem::path &supportFolder,
                        const std::vector<std::string> &files);

    ~SingleInstance() override;

signals:
    void openRequested(const std::vector<std::string> &files);
    void reopenRequested();

private:
    SingleInstance(FileDescriptor lock, QLocalServer *server);
    void accept();

    FileDescriptor m_lock;
    QLocalServer *m_server;
};

} // namespace morvane
