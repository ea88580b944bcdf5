#pragma once

#include <QObject>

class QSocketNotifier;

namespace morvane {

// Turns SIGTERM, SIGINT and SIGHUP (a logout) into `quitRequested` on the main thread, so
// they end the program through the same path as its Quit command. One per process.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitRequested();

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace morvane
