#pragma once

// The compaction advice of one session as its block shows it: whether it shows at all (a
// banner on the overview only once compacting is advised, a section of the context tab
// from the first hint), the urgency's tag, colour and explanation, where the wording came
// from, why it is the plain instruction, and the ready-made instructions to copy.

#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "app/sessions/SessionComponents.hpp"

namespace morvane {

class CompactAdvicePresenter {
public:
    enum class Placement { pane, banner };

    struct Inputs {
        CompactUrgency urgency{};
        std::vector<CompactOption> options;
        CompactAdvisorModel::Status status = CompactAdvisorModel::Status::idle();
        std::optional<CompactAdvice> advice;
        ClaudePrivacyMode privacy{};
    };

    CompactAdvicePresenter(Inputs inputs, Placement placement, Date now);
    // Reads everything the block shows from the advisor at this moment.
    static Inputs read(const CompactAdvisorModel &advisor, const ClaudeSessionState &state);

    bool isVisible() const;
    QString title() const;
    QString tag() const;
    PaletteRole tint() const;
    // Empty at no urgency.
    QString explanation() const;
    QString badge() const;
    // Empty when there is nothing to explain.
    QString note() const;
    const std::vector<CompactOption> &options() const { return m_inputs.options; }

    static QString label(CompactStrategy strategy);
    static QString whenToChoose(CompactStrategy strategy);
    // "Preserves: a, b"; empty without preserved items.
    static QString preservesAccessibleName(const CompactOption &option);
    static QString copyHelp()
    {
        return QStringLiteral(
            "Copies the text. Morvane never sends it \u2014 paste it into your session yourself.");
    }

    // The banner's frame and the tag's frame take the tint at these opacities.
    static constexpr double bannerFrameOpacity = 0.35;
    static constexpr double tagFrameOpacity = 0.5;

private:
    Inputs m_inputs;
    Placement m_placement;
    Date m_now;
};

// Which option was copied last; the mark clears 1.6 seconds after the latest copy, and a
// new copy moves it and starts the wait again.
class CopiedMark : public QObject {
    Q_OBJECT
public:
    explicit CopiedMark(QObject *parent = nullptr);

    std::optional<CompactStrategy> strategy() const { return m_strategy; }
    void mark(CompactStrategy strategy);
    void clear();
    const QTimer &timer() const { return m_timer; }

    static constexpr int holdMs = 1600;

signals:
    void changed();

private:
    std::optional<CompactStrategy> m_strategy;
    QTimer m_timer;
};

} // namespace morvane
