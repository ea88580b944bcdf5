#pragma once

// Which program opens Markdown files on this desktop, and a request to make it this one.
// Reading asks the system each time the control comes on screen; a claim runs on a worker
// and its outcome comes back to the main thread, after which the handler is read again.

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

namespace morvane {

class DefaultApplications;

class DefaultReader final : public QObject {
    Q_OBJECT

public:
    explicit DefaultReader(std::shared_ptr<DefaultApplications> system, QObject *parent = nullptr);

    bool isDefault() const { return m_isDefault; }
    bool isAsking() const { return m_isAsking; }
    const std::optional<QString> &failure() const { return m_failure; }
    QString status() const;

    void read();
    // Returns at once; `changed` tells the outcome.
    void claim();

    static QString unknownTypeMessage();

signals:
    void changed();

private:
    std::optional<std::string> markdownType();
    void setState(bool isDefault, bool isAsking, std::optional<QString> failure,
                  std::optional<QString> handlerName);

    std::shared_ptr<DefaultApplications> m_system;
    bool m_isDefault = false;
    bool m_isAsking = false;
    std::optional<QString> m_failure;
    std::optional<QString> m_handlerName;
};

} // namespace morvane
