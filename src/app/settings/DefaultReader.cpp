/*
 * Tracks which program handles Markdown files and lets the user claim that role. Both read and
 * claim first ask markdownType for the content type and stop, with a failure set, when there is
 * none. The fields change through setState alone, which emits changed when something differs. A
 * claim marks the model as asking, runs makeDefault on a worker and, once that ends, stores the
 * error and calls read to learn the actual handler.
 */
#include "app/settings/DefaultReader.hpp"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/settings/DefaultApplications.hpp"

namespace morvane {

DefaultReader::DefaultReader(std::shared_ptr<DefaultApplications> system, QObject *parent)
    : QObject(parent), m_system(std::move(system))
{
}

QString DefaultReader::unknownTypeMessage()
{
    return "This computer does not recognise a Markdown content type.";
}

QString DefaultReader::status() const
{
    if (m_isDefault) {
        return "Morvane is already the default.";
    }
    if (m_handlerName) {
        return "Markdown files open in " + *m_handlerName + ".";
    }
    return "No app is set to open Markdown files.";
}

std::optional<std::string> DefaultReader::markdownType()
{
    auto type = m_system->markdownType();
    if (!type) {
        // Only the failure is replaced; the last known handler and default flag stay.
        setState(m_isDefault, m_isAsking, unknownTypeMessage(), m_handlerName);
    }
    return type;
}

void DefaultReader::read()
{
    const auto type = markdownType();
    if (!type) {
        return;
    }
    const auto handler = m_system->handler(*type);
    std::optional<QString> name;
    if (handler) {
        name = QString::fromStdString(handler->name);
    }
    // Ownership is decided by id, not by the displayed name. The failure is passed through
    // unchanged, so the read after a claim does not wipe the claim's error.
    setState(handler && handler->id == m_system->ownId(), m_isAsking, m_failure, name);
}

void DefaultReader::claim()
{
    const auto type = markdownType();
    if (!type) {
        return;
    }
    // Clears the error of an earlier attempt before the new one starts.
    setState(m_isDefault, true, std::nullopt, m_handlerName);
    auto *watcher = new QFutureWatcher<std::optional<std::string>>(this);
    // Connected before setFuture, so even a claim that finishes at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const auto error = watcher->result();
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop.
        watcher->deleteLater();
        std::optional<QString> message;
        if (error) {
            message = QString::fromStdString(*error);
        }
        // A missing error does not set the default flag; the read below finds out who the handler
        // is.
        setState(m_isDefault, false, message, m_handlerName);
        read();
    });
    // The worker holds the system adapter, not the model, so closing the pane meanwhile is
    // safe: the watcher dies with the model and the outcome goes nowhere.
    watcher->setFuture(
        QtConcurrent::run([system = m_system, type = *type] { return system->makeDefault(type); }));
}

void DefaultReader::setState(bool isDefault, bool isAsking, std::optional<QString> failure,
                             std::optional<QString> handlerName)
{
    // Returning early spares listeners a signal when a repeated read finds nothing new.
    if (isDefault == m_isDefault && isAsking == m_isAsking && failure == m_failure &&
        handlerName == m_handlerName) {
        return;
    }
    m_isDefault = isDefault;
    m_isAsking = isAsking;
    m_failure = std::move(failure);
    m_handlerName = std::move(handlerName);
    emit changed();
}

} // namespace morvane
