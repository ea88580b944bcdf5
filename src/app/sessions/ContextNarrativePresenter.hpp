#pragma once

// The narrative card of the context tab as it shows one session: whether generation is
// open (else only the counted facts, with the reason), whether the narrative describes a
// window that has since moved, where it came from and how old it is, the rewrite button's
// look and help, the lines with their kind's label and colour, and what stands in their
// place or under them for each status of the narrative model.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "app/sessions/SessionComponents.hpp"

namespace morvane {

class ContextNarrativePresenter {
public:
    using Status = ContextNarrativeModel::Status;

    struct Inputs {
        std::optional<ClaudeContextNarrative> narrative;
        Status status = Status::idle();
        ClaudePrivacyMode privacy = ClaudePrivacyMode::structured;
        bool enabled = true;
    };

    struct Line {
        QString label;
        PaletteRole tint;
        QString help;
        QString text;
        QString accessibleName;
    };

    ContextNarrativePresenter(const ClaudeSessionState &state, Inputs inputs, Date now);
    // Reads the narrative, status and switches from the model at this moment.
    static Inputs read(const ContextNarrativeModel &model, const ClaudeSessionID &id);

    // Generation open: not Metadata only, and switched on.
    bool isAvailable() const;
    // Why only the anchor line shows; empty while generation is open.
    QString unavailableHelp() const;

    static QString title() { return QStringLiteral("What Claude is working from"); }
    // The latest sample's input plus output tokens; 0 without a sample.
    std::int64_t usedTokens() const { return m_usedTokens; }
    bool isStale() const;
    static QString staleText() { return QStringLiteral("STALE"); }
    static QString staleHelp();
    QString badge() const;
    PaletteRole badgeTint() const;

    bool isRewriting() const;
    // "hourglass" while a rewrite runs, else "arrow.clockwise".
    QString refreshSymbol() const;
    bool isRefreshEnabled() const { return !isRewriting(); }
    QString refreshHelp() const;
    static QString refreshAccessibleName() { return QStringLiteral("Rewrite the narrative"); }

    bool hasNarrative() const { return m_inputs.narrative.has_value(); }
    std::vector<Line> lines() const;
    // Under the lines; empty for no note.
    QString note() const;
    PaletteRole noteTint() const;
    // In place of the lines, without a narrative.
    QString emptyText() const;

    // The counted facts joined with " · ".
    QString anchor() const;
    static QString anchorCaption() { return QStringLiteral("deterministic"); }

    static Line line(const ClaudeNarrativeLine &line);

    // A narrative is stale once the window moved more than this share of its size.
    static constexpr double staleShare = 0.12;

private:
    const ClaudeSessionState &m_state;
    Inputs m_inputs;
    Date m_now;
    std::int64_t m_usedTokens = 0;
};

} // namespace morvane
