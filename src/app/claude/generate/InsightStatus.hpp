#pragma once

#include <string>
#include <utility>

namespace morvane {

// Where a session's model-written insight stands: held with the trigger's reason, failed
// with a sentence for the user, idle, generating, or unverified when two answers in a row
// failed the checks and the earlier result stays. `Hold` is the insight trigger's reason type.
template <typename Hold> class InsightStatus {
public:
    enum class Case { held, failed, idle, generating, unverified };

    static InsightStatus held(Hold reason) { return InsightStatus(Case::held, reason); }
    // `message`: the sentence to show.
    static InsightStatus failed(std::string message)
    {
        InsightStatus status(Case::failed);
        status.m_message = std::move(message);
        return status;
    }
    static InsightStatus idle() { return InsightStatus(Case::idle); }
    static InsightStatus generating() { return InsightStatus(Case::generating); }
    static InsightStatus unverified() { return InsightStatus(Case::unverified); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The hold reason of held; unchanged for every other case.
    const Hold &hold() const { return m_hold; }
    const std::string &message() const { return m_message; }

    bool operator==(const InsightStatus &) const = default;

private:
    explicit InsightStatus(Case c, Hold hold = Hold::unchanged()) : m_case(c), m_hold(hold) {}
    Case m_case;
    Hold m_hold;
    std::string m_message;
};

} // namespace morvane
