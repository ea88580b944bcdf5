#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QObject>

class QClipboard;

namespace morvane {

// The desktop's clipboard (the CLIPBOARD selection) as the program reads and writes it,
// with a change count: a number that goes up with every change the desktop announces (and
// with each of the program's own writes), so that a reader can tell one change from the next.
class SystemPasteboard : public QObject {
    Q_OBJECT

public:
    struct Reading {
        std::string text;
        bool concealed = false; // a password manager's copy
        bool transient = false; // not meant to be kept
        bool operator==(const Reading &) const = default;
    };

    explicit SystemPasteboard(QClipboard *clipboard, QObject *parent = nullptr);

    std::int64_t changeCount() const { return m_changeCount; }

    // The plain text on the clipboard with its markers; absent when there is no text.
    std::optional<Reading> read() const;

    // Replaces the clipboard's content by the text and returns the new change count. A
    // concealed write carries the password-manager hint, so other clipboard histories
    // leave it out.
    std::int64_t write(const std::string &text, bool concealed = false);
    // Sets the primary selection too (what Shift+Insert and the middle button paste in X11
    // terminals); the clipboard and its change count stay as they are. Does nothing where the
    // desktop has no primary selection.
    void writeSelection(const std::string &text, bool concealed = false);

signals:
    // The desktop announced a change: the change count has gone up.
    void changed();

private:
    QClipboard *m_clipboard;
    std::int64_t m_changeCount = 0;
};

} // namespace morvane
