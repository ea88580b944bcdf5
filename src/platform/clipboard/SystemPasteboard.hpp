#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

class QClipboard;

namespace morvane {

class X11Display;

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
    ~SystemPasteboard() override;

    std::int64_t changeCount() const { return m_changeCount; }

    // The plain text on the clipboard with its markers; absent when there is no text, or
    // when another program's text is longer than the largest text read.
    std::optional<Reading> read() const;

    // Another program's text of more bytes than this is not read: under X11 its size is
    // known before it is sent, so a huge copy costs neither the memory nor the wait.
    void setLargestText(std::size_t bytes) { m_largestText = bytes; }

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
    // A connection of the pasteboard's own, for reading other programs' texts under X11;
    // opened at the first read, not while the program starts.
    mutable std::unique_ptr<X11Display> m_display;
    mutable bool m_displayTried = false;
    std::size_t m_largestText = std::numeric_limits<std::size_t>::max();
    std::int64_t m_changeCount = 0;
};

} // namespace morvane
