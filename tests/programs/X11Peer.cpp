// Another desktop program for the X11 tests, run as its own process: a window with a text
// field whose text it mirrors into a file, and commands on standard input to copy text.
//
//   morvane_x11_peer --class NAME [--out FILE] [--terminal | --shift-insert]
//
// --class sets the window class; --terminal makes the field paste the clipboard only on
// Ctrl+Shift+V, as most terminals do; --shift-insert makes it paste the primary selection
// only on Shift+Insert, as xterm does. Commands, one a line: "copy TEXT",
// "copy-concealed TEXT", "copy-repeated COUNT TEXT" (the text COUNT times over),
// "copy-silent" (takes the clipboard and never answers a request for it, as a program that
// hangs does; prints "silent"), "asked" (prints "asked N", the requests it left unanswered),
// "quit". Prints "ready" once its window is shown.

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include "programs/SilentOwner.hpp"

namespace {

class TerminalKeys : public QObject {
public:
    explicit TerminalKeys(bool shiftInsert) : m_shiftInsert(shiftInsert) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
            return QObject::eventFilter(watched, event);
        }
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = static_cast<QPlainTextEdit *>(watched);
        const bool press = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier) {
            if (press && m_shiftInsert) {
                edit->insertPlainText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            }
            return true;
        }
        if (key->key() != Qt::Key_V || !(key->modifiers() & Qt::ControlModifier)) {
            return QObject::eventFilter(watched, event);
        }
        if (press && !m_shiftInsert && (key->modifiers() & Qt::ShiftModifier)) {
            edit->insertPlainText(QGuiApplication::clipboard()->text());
        }
        return true; // a terminal does not paste on Ctrl+V
    }

private:
    bool m_shiftInsert;
};

} // namespace

int main(int argc, char **argv)
{
    QString windowClass = QStringLiteral("MorvanePeer");
    QString out;
    bool terminal = false;
    bool shiftInsert = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--class") && i + 1 < argc) {
            windowClass = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == QLatin1String("--out") && i + 1 < argc) {
            out = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == QLatin1String("--terminal")) {
            terminal = true;
        } else if (argument == QLatin1String("--shift-insert")) {
            terminal = true;
            shiftInsert = true;
        }
    }
    // The window class is the application name (set before any window exists).
    QApplication::setApplicationName(windowClass);
    QApplication app(argc, argv);

    QPlainTextEdit edit;
    edit.setWindowTitle(windowClass);
    edit.resize(400, 200);
    TerminalKeys terminalKeys(shiftInsert);
    if (terminal) {
        edit.installEventFilter(&terminalKeys);
    }
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
        if (out.isEmpty()) {
            return;
        }
        QSaveFile file(out);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(edit.toPlainText().toUtf8());
            file.commit();
        }
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    std::unique_ptr<SilentOwner> silent;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == "quit") {
                QApplication::quit();
            } else if (line == "copy-silent") {
                silent = std::make_unique<SilentOwner>();
                std::printf("silent\n");
                std::fflush(stdout);
            } else if (line == "asked") {
                std::printf("asked %d\n", silent ? silent->asked() : 0);
                std::fflush(stdout);
            } else if (line.startsWith("copy ") || line.startsWith("copy-concealed ")) {
                const bool concealed = line.startsWith("copy-concealed ");
                auto *data = new QMimeData;
                data->setText(QString::fromUtf8(line.mid(line.indexOf(' ') + 1)));
                if (concealed) {
                    data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
                }
                QGuiApplication::clipboard()->setMimeData(data);
                std::printf("copied\n");
                std::fflush(stdout);
            } else if (line.startsWith("copy-repeated ")) {
                const auto words = line.mid(line.indexOf(' ') + 1);
                const auto space = words.indexOf(' ');
                const auto count = words.left(space).toLongLong();
                QGuiApplication::clipboard()->setText(
                    QString::fromUtf8(words.mid(space + 1).repeated(count)));
                std::printf("copied\n");
                std::fflush(stdout);
            }
        }
    });

    edit.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
