#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "core/shared/FileDescriptor.hpp"

namespace morvane {

// One running program per user: the first to start holds a lock in the support folder and
// listens on a socket beside it; a later start hands its files (or, with none, a request to
// show the window) to that one and exits.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char *lockName = "Morvane.lock";
    static constexpr const char *socketName = "instance.sock";

    // What a start finds in the support folder: exactly one of the three.
    struct Claim {
        std::unique_ptr<SingleInstance> instance; // this process is the one instance
        bool heldElsewhere = false;               // a running process holds the lock
        // Neither: the folder cannot be written, and the system's reason why.
        std::optional<std::string> folderFailure;
    };

    static Claim claim(const std::filesystem::path &supportFolder);
    // This process's instance, or absent when it is not the one.
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path &supportFolder)
    {
        return claim(supportFolder).instance;
    }
    // The sentence shown when the support folder cannot be written.
    static std::string folderFailureMessage(const std::filesystem::path &supportFolder,
                                            const std::string &reason);
    // Hands the files to the running instance; false when it cannot be reached.
    static bool handOff(const std::filesystem::path &supportFolder,
                        const std::vector<std::string> &files);

    ~SingleInstance() override;

signals:
    void openRequested(const std::vector<std::string> &files);
    void reopenRequested();

private:
    class Listener;
    SingleInstance(FileDescriptor lock, std::unique_ptr<Listener> listener);
    void deliver(const std::string &request);

    FileDescriptor m_lock;
    std::unique_ptr<Listener> m_listener;
};

} // namespace morvane
