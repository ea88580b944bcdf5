/*
 * Merges four kinds of failure into one banner that shows a single message at a time. Each note
 * function compares an incoming value with the one remembered for its kind; a difference updates
 * the queue and emits changed(), after which a view reads the message, its source and the waiting
 * count again. follow() connects this to the environment: it takes the current values first, then
 * listens for changes. Dismissal runs the other way: dismiss() drops the front entry and may call
 * m_clear to reset the property behind it, and m_dismissing keeps a notification caused by that
 * reset away from the queue.
 */
#include "app/shell/ErrorBannerPresenter.hpp"

#include <algorithm>
#include <cstdlib>

#include <QPointer>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

ErrorBannerPresenter::ErrorBannerPresenter(Clear clear, QObject *parent)
    : QObject(parent), m_clear(std::move(clear))
{
}

std::string ErrorBannerPresenter::windowHotKeyMessage(const std::string &desktop,
                                                      bool showsTrayIcon)
{
    const std::string key = fromQString(shortcutLabel(u"⌘⇧V", ShortcutScope::global));
    const std::string holder = desktop.empty() ? "your desktop" : desktop;
    // A second start hands over to the running program, which shows its window.
    const std::string meanwhile = showsTrayIcon ? "the tray icon opens Morvane"
                                                : "opening Morvane while it runs shows its window";
    return key + " cannot show Morvane: a keyboard shortcut of " + holder +
           " or another program already holds it. Free it in the desktop's keyboard settings "
           "and start Morvane again; until then " +
           meanwhile + ".";
}

std::string ErrorBannerPresenter::currentDesktop()
{
    const char *value = std::getenv("XDG_CURRENT_DESKTOP");
    if (value == nullptr) {
        return {};
    }
    // "ubuntu:GNOME": the last name is the desktop itself.
    std::string names(value);
    // Without a colon the whole value is the name. A value ending in a colon gives an empty name,
    // which windowHotKeyMessage words as "your desktop".
    const auto colon = names.rfind(':');
    return colon == std::string::npos ? names : names.substr(colon + 1);
}

ErrorBannerPresenter *ErrorBannerPresenter::follow(AppEnvironment &environment, QObject *parent,
                                                   const std::string &desktop)
{
    // The pointer turns null when the environment is destroyed, so a later dismissal finds nothing
    // to clear instead of reaching a dead object.
    QPointer<AppEnvironment> target(&environment);
    auto *banner = new ErrorBannerPresenter(
        [target](Source source) {
            if (!target) {
                return;
            }
            // Only store errors and file failures have a property to reset. For a refused key
            // neither branch applies, so dismissing it just removes the queue entry.
            if (source == Source::store && target->repository().lastErrorMessage()) {
                target->repository().setLastErrorMessage(std::nullopt);
            } else if (source == Source::file && target->fileFailure()) {
                target->setFileFailure(std::nullopt);
            }
        },
        parent);
    // Failures set before the banner existed have already sent their signals, so the present
    // values are read once here.
    banner->noteStartupFailure(environment.startupFailure());
    banner->noteStoreError(environment.repository().lastErrorMessage());
    banner->noteFileFailure(environment.fileFailure());
    // The banner is the context object of these connections: Qt drops them when it is destroyed,
    // so the lambdas do not run with a dangling banner pointer.
    connect(&environment, &AppEnvironment::startupFailureChanged, banner,
            [banner, target] { banner->noteStartupFailure(target->startupFailure()); });
    connect(&environment.repository(), &ClipboardRepository::lastErrorMessageChanged, banner,
            [banner, target] { banner->noteStoreError(target->repository().lastErrorMessage()); });
    connect(&environment, &AppEnvironment::fileFailureChanged, banner,
            [banner, target] { banner->noteFileFailure(target->fileFailure()); });
    // Runs once now and again on each signal. The same sentence does not come back after a
    // dismissal, because m_hotKey still holds it and note() ignores an equal value.
    const auto noteKey = [banner, target, desktop] {
        if (target && target->windowHotKeyUnavailable()) {
            banner->noteHotKeyRefusal(
                windowHotKeyMessage(desktop, target->settings().showsMenuBarIcon()));
        }
    };
    noteKey();
    connect(&environment, &AppEnvironment::windowHotKeyUnavailableChanged, banner, noteKey);
    return banner;
}

void ErrorBannerPresenter::noteStartupFailure(const std::optional<std::string> &message)
{
    // The start-up failure stays outside the queue; once it is absent again, the queued messages
    // show through.
    if (m_startup == message) {
        return;
    }
    m_startup = message;
    emit changed();
}

void ErrorBannerPresenter::noteStoreError(const std::optional<std::string> &message)
{
    note(Source::store, message);
}

void ErrorBannerPresenter::noteFileFailure(const std::optional<std::string> &message)
{
    note(Source::file, message);
}

void ErrorBannerPresenter::noteHotKeyRefusal(const std::optional<std::string> &message)
{
    note(Source::hotKey, message);
}

std::optional<std::string> &ErrorBannerPresenter::latest(Source source)
{
    switch (source) {
    case Source::store:
        return m_store;
    case Source::hotKey:
        return m_hotKey;
    // No caller passes startup, which has its own member; it is listed so that the switch names
    // each source.
    case Source::startup:
    case Source::file:
        break;
    }
    return m_file;
}

void ErrorBannerPresenter::note(Source source, const std::optional<std::string> &message)
{
    auto &held = latest(source);
    if (held == message) {
        return;
    }
    // Stored even during a dismissal: the property's reset to absent must be remembered, or the
    // same text arriving later would count as already known and be ignored.
    held = message;
    // dismiss() edits the queue and emits changed() itself; going on from here would announce one
    // dismissal twice.
    if (m_dismissing) {
        return;
    }
    if (!message) {
        // Its owner took the failure back: none of that kind is worth showing any more.
        std::erase_if(m_queue, [source](const Entry &entry) { return entry.source == source; });
    } else {
        // Store errors go first, then the refused key, then file failures; each kind keeps
        // its arrival order.
        const auto at = std::find_if(m_queue.begin(), m_queue.end(), [source](const Entry &entry) {
            return static_cast<int>(entry.source) > static_cast<int>(source);
        });
        // The numeric order of Source is the priority. With store and file queued, a refused key
        // (2) stops at file (3) and lands between them; a second store error (1) also stops at
        // file, behind the first.
        m_queue.insert(at, Entry{source, *message});
    }
    emit changed();
}

std::optional<std::string> ErrorBannerPresenter::message() const
{
    if (m_startup) {
        return m_startup;
    }
    if (m_queue.empty()) {
        return std::nullopt;
    }
    return m_queue.front().message;
}

std::optional<ErrorBannerPresenter::Source> ErrorBannerPresenter::source() const
{
    if (m_startup) {
        return Source::startup;
    }
    if (m_queue.empty()) {
        return std::nullopt;
    }
    return m_queue.front().source;
}

bool ErrorBannerPresenter::canDismiss() const
{
    // While the start-up failure is shown, dismissing would remove a queued message the user has
    // not seen.
    return !m_startup && !m_queue.empty();
}

std::size_t ErrorBannerPresenter::waitingCount() const
{
    // Behind a start-up failure the whole queue is waiting. Otherwise the front entry is the one
    // shown, so three entries give 2.
    if (m_startup) {
        return m_queue.size();
    }
    return m_queue.empty() ? 0 : m_queue.size() - 1;
}

void ErrorBannerPresenter::dismiss()
{
    if (!canDismiss()) {
        return;
    }
    // A copy, since erasing the front would invalidate a reference to it.
    const Entry shown = m_queue.front();
    m_queue.erase(m_queue.begin());
    // The property is cleared only if the dismissed text is its current value and no other entry
    // of its kind waits. After store errors A then B the property holds B, so dismissing A leaves
    // it alone. After A, B, A it holds A, but the entries still queued keep it from being cleared.
    const bool stillHeld = latest(shown.source) == shown.message;
    const bool moreOfKind = std::any_of(m_queue.begin(), m_queue.end(), [&](const Entry &entry) {
        return entry.source == shown.source;
    });
    if (stillHeld && !moreOfKind && m_clear) {
        m_dismissing = true;
        m_clear(shown.source);
        m_dismissing = false;
    }
    emit changed();
}

} // namespace morvane
