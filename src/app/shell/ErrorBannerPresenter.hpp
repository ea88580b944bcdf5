#pragma once

// What the main window's error banner shows. The start-up failure stands above everything
// and cannot be dismissed. Store errors, a refused show/hide key and file failures are kept
// in a queue in that order, each kind in the order it arrived: "Dismiss" removes only the
// message shown, so an error that arrived while another was on screen is shown next instead
// of being lost. The refused key is told once per start: dismissing it does not bring it back.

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
    enum class Source { startup, store, hotKey, file };

    // Clears the property a dismissed message came from.
    using Clear = std::function<void(Source)>;

    explicit ErrorBannerPresenter(Clear clear, QObject *parent = nullptr);

    // Follows the environment's failure properties and clears them on dismissal; a refused
    // show/hide key is said with the desktop named by `desktop` (XDG_CURRENT_DESKTOP).
    static ErrorBannerPresenter *follow(AppEnvironment &environment, QObject *parent,
                                        const std::string &desktop = currentDesktop());

    // The sentence for a show/hide key the desktop refused: the key, who may hold it, and
    // what shows the window meanwhile (the tray icon only when the settings show it).
    static std::string windowHotKeyMessage(const std::string &desktop, bool showsTrayIcon);
    // The desktop's own name, from XDG_CURRENT_DESKTOP; empty when unset.
    static std::string currentDesktop();

    // The current value of each property; an absent value means its owner cleared it.
    void noteStartupFailure(const std::optional<std::string> &message);
    void noteStoreError(const std::optional<std::string> &message);
    void noteFileFailure(const std::optional<std::string> &message);
    void noteHotKeyRefusal(const std::optional<std::string> &message);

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
    std::optional<std::string> &latest(Source source);

    Clear m_clear;
    std::optional<std::string> m_startup;
    // The latest value of the store and file properties.
    std::optional<std::string> m_store;
    std::optional<std::string> m_file;
    std::optional<std::string> m_hotKey;
    std::vector<Entry> m_queue;
    bool m_dismissing = false;
};

} // namespace morvane
