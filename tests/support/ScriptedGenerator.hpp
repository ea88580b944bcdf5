#pragma once

// A generator for tests: records every request and answers from a script, optionally
// holding each answer back until the test lets it go.

#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <QCoro/QCoroFuture>
#include <QPromise>

#include "core/shared/Error.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

inline void PrintTo(const ClaudeGenerationError &error, std::ostream *os)
{
    *os << error.description();
}

} // namespace morvane

namespace morvane::test {

class ScriptedGenerator : public ClaudeGenerating {
public:
    using Reply = std::variant<std::string, ClaudeGenerationError, std::runtime_error>;

    std::deque<Reply> replies; // served in order; an empty script answers "{}"
    std::vector<ClaudeGenerationRequest> requests;

    // From now on every answer waits until release().
    void hold()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    void release()
    {
        if (m_gate) {
            m_gate->finish();
            m_gate.reset();
        }
    }

    QCoro::Task<std::string> generate(ClaudeGenerationRequest request) override
    {
        requests.push_back(request);
        Reply reply = std::string("{}");
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        if (auto gate = m_gate) {
            auto opened = gate->future();
            co_await opened;
        }
        if (auto *error = std::get_if<ClaudeGenerationError>(&reply)) {
            throw Failure<ClaudeGenerationError>(*error);
        }
        if (auto *foreign = std::get_if<std::runtime_error>(&reply)) {
            throw *foreign;
        }
        co_return std::get<std::string>(reply);
    }

private:
    std::shared_ptr<QPromise<void>> m_gate;
};

} // namespace morvane::test
