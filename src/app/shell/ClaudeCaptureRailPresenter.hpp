#pragma once

// The rail button that keeps Claude's answers: its highlight, its unseen-answer dot, the
// click that keeps the last answer, and the popover that opens once the pointer has rested
// on the button for a moment (where answers are read from, the watch switch, and warnings
// for a missing projects folder or a taken hot key). Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QString>

namespace morvane {

class AppEnvironment;

class ClaudeCaptureRailPresenter final : public QObject {
    Q_OBJECT

public:
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    static constexpr std::chrono::milliseconds hoverDelay{450};

    static constexpr const char *title = "Keep Claude's answers";
    static constexpr const char *explanation =
        "Read from the session on disk, so it works while Claude Code is waiting on a question "
        "and /copy cannot be typed.";
    static constexpr const char *sourceHeading = "Listening to";
    static constexpr const char *sourceName = "Claude Code";
    static constexpr const char *switchLabel = "Watch automatically";
    static constexpr const char *warningSymbol = "exclamationmark.triangle";

    // The popover's content at one moment.
    struct Detail {
        QString pathLine;
        // The projects folder does not exist: the path line shows as a problem.
        bool pathMissing = false;
        bool watching = false;
        QString caption;
        // The missing-folder warning first, then the taken hot key.
        std::vector<QString> warnings;
        bool operator==(const Detail &) const = default;
    };

    // `schedule` runs a step after a delay (a single-shot timer when empty).
    explicit ClaudeCaptureRailPresenter(AppEnvironment &environment, Schedule schedule = {},
                                        QObject *parent = nullptr);

    QString symbolName() const;
    // Highlighted while new answers are offered as they arrive.
    bool isActive() const;
    QString help() const;
    bool showsUnseenDot() const;
    // Computed afresh on every call: the folder may appear or go at any time.
    bool sessionsExist() const;
    Detail detail() const;

    bool isShowingDetail() const { return m_isShowingDetail; }
    // The pointer entered or left the button. Leaving cancels an opening still pending but
    // does not close a popover already open.
    void setHovering(bool hovering);
    // The popover went away (a click elsewhere).
    void detailDismissed();
    // A click keeps the last answer; it never opens the popover.
    void click();
    void setWatching(bool on);

signals:
    // Something the button or the popover shows may have changed.
    void changed();
    void showingDetailChanged();

private:
    void setShowingDetail(bool showing);

    AppEnvironment &m_environment;
    Schedule m_schedule;
    bool m_isShowingDetail = false;
    // Bumped by every hover change, so a pending opening from an earlier one does nothing.
    std::uint64_t m_hoverGeneration = 0;
};

} // namespace morvane
