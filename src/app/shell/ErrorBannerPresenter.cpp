#include "app/shell/ErrorBannerPresenter.hpp"

#include <algorithm>

#include <QPointer>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/shell/AppEnvironment.hpp"

namespace morvane {

ErrorBannerPresenter::ErrorBannerPresenter(Clear clear, QObject *parent)
    : QObject(parent), m_clear(std::move(clear))
{
}

ErrorBannerPresenter *ErrorBannerPresenter::follow(AppEnvironment &environment, QObject *parent)
{
    QPointer<AppEnvironment> target(&environment);
    auto *banner = new ErrorBannerPresenter(
        [target](Source source) {
            if (!target) {
                return;
            }
            if (source == Source::store && target->repository().lastErrorMessage()) {
                target->repository().setLastErrorMessage(std::nullopt);
            } else if (source == Source::file && target->fileFailure()) {
                target->setFileFailure(std::nullopt);
            }
        },
        parent);
    banner->noteStartupFailure(environment.startupFailure());
    banner->noteStoreError(environment.repository().lastErrorMessage());
    banner->noteFileFailure(environment.fileFailure());
    connect(&environment, &AppEnvironment::startupFailureChanged, banner,
            [banner, target] { banner->noteStartupFailure(target->startupFailure()); });
    connect(&environment.repository(), &ClipboardRepository::lastErrorMessageChanged, banner,
            [banner, target] { banner->noteStoreError(target->repository().lastErrorMessage()); });
    connect(&environment, &AppEnvironment::fileFailureChanged, banner,
            [banner, target] { banner->noteFileFailure(target->fileFailure()); });
    return banner;
}

void ErrorBannerPresenter::noteStartupFailure(const std::optional<std::string> &message)
{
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

void ErrorBannerPresenter::note(Source source, const std::optional<std::string> &message)
{
    auto &latest = source == Source::store ? m_store : m_file;
    if (latest == message) {
        return;
    }
    latest = message;
    if (m_dismissing) {
        return;
    }
    if (!message) {
        // Its owner took the failure back: none of that kind is worth showing any more.
        std::erase_if(m_queue, [source](const Entry &entry) { return entry.source == source; });
    } else {
        // Store errors go before file failures; each kind keeps its arrival order.
        const auto at = source == Source::file
                            ? m_queue.end()
                            : std::find_if(m_queue.begin(), m_queue.end(), [](const Entry &entry) {
                                  return entry.source == Source::file;
                              });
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
    return !m_startup && !m_queue.empty();
}

std::size_t ErrorBannerPresenter::waitingCount() const
{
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
    const Entry shown = m_queue.front();
    m_queue.erase(m_queue.begin());
    const auto &latest = shown.source == Source::store ? m_store : m_file;
    const bool stillHeld = latest == shown.message;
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
