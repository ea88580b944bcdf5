#pragma once

// What the main window's error banner shows. The start-up failure stands above everything
// and cannot be dismissed. Store errors and file failures are kept in a queue, store errors
// first, each in the order it arrived: "Dismiss" removes only the message shown, so an
// error that arrived while another was on screen is shown next instead of being lost.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

namespace morvane {

class AppEnvironment;

class ErrorBannerPresenter final : public QObject {
    Q_OBJECT

public:
    enum class Source { startup, store, file };

    // Clears the property a dismissed message came from.
    using Clear = std::function<void(Source)>;

    explicit ErrorBannerPresenter(Clear clear, QObject *parent = nullptr);

    // Follows the environment's three failure properties and clears them on dismissal.
    static ErrorBannerPresenter *follow(AppEnvironment &environment, QObject *parent);

    // The current value of each property; an absent value means its owner cleared it.
    void noteStartupFailure(const std::optional<std::string> &message);
    void noteStoreError(const std::optional<std::string> &message);
    void noteFileFailure(const std::optional<std::string> &message);

    std::optional<std::string> message() const;
    std::optional<Source> source() const;
    bool canDismiss() const;
    // Removes the message shown; its property is cleared when it still holds it.
    void dismiss();
    // Messages waiting behind the one shown.
    std::size_t waitingCount() const;

signals:
    void changed();

private:
    struct Entry {
        Source source;
        std::string message;
    };

    void note(Source source, const std::optional<std::string> &message);

    Clear m_clear;
    std::optional<std::string> m_startup;
    // The latest value of the store and file properties.
    std::optional<std::string> m_store;
    std::optional<std::string> m_file;
    std::vector<Entry> m_queue;
    bool m_dismissing = false;
};

} // namespace morvane
