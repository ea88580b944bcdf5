#pragma once

// The values a configuration plan reports: one line of its change list, what it did to the
// status line, and what stood in the status line before the program's wrapper.

#include <optional>
#include <string>

#include "core/codable/DecodingError.hpp"
#include "core/codable/JsonFwd.hpp"

namespace morvane {

struct ClaudeConfigChange {
    enum class Kind {
        addHook,
        removeHook,
        wrapStatusLine,
        addStatusLine,
        restoreStatusLine,
        removeStatusLine,
    };
    Kind kind = Kind::addHook;
    std::string detail;

    bool operator==(const ClaudeConfigChange &) const = default;
};

// What an install did to the status line.
class ClaudeStatusLineCapture {
public:
    enum class Case { wrapped, createdFresh, alreadyWrapped, notRequested };

    static ClaudeStatusLineCapture wrapped(std::string original)
    {
        return ClaudeStatusLineCapture(Case::wrapped, std::move(original));
    }
    static ClaudeStatusLineCapture createdFresh()
    {
        return ClaudeStatusLineCapture(Case::createdFresh);
    }
    static ClaudeStatusLineCapture alreadyWrapped()
    {
        return ClaudeStatusLineCapture(Case::alreadyWrapped);
    }
    static ClaudeStatusLineCapture notRequested()
    {
        return ClaudeStatusLineCapture(Case::notRequested);
    }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The replaced command of `wrapped`; empty otherwise.
    const std::string &original() const { return m_original; }

    bool operator==(const ClaudeStatusLineCapture &) const = default;

private:
    explicit ClaudeStatusLineCapture(Case c, std::string original = {})
        : m_case(c), m_original(std::move(original))
    {
    }
    Case m_case;
    std::string m_original;
};

// What stood in the status line before the wrapper; kept in the install manifest as
// {"wrapped":{"command":"..."}}, {"absent":{}} or {"unknown":{}}.
class ClaudeStatusLineOrigin {
public:
    enum class Case { wrapped, absent, unknown };

    static ClaudeStatusLineOrigin wrapped(std::string command)
    {
        return ClaudeStatusLineOrigin(Case::wrapped, std::move(command));
    }
    static ClaudeStatusLineOrigin absent() { return ClaudeStatusLineOrigin(Case::absent); }
    static ClaudeStatusLineOrigin unknown() { return ClaudeStatusLineOrigin(Case::unknown); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The command to put back, for `wrapped`; empty otherwise.
    const std::string &command() const { return m_command; }

    Json toJson() const;
    // Throws DecodingError.
    static ClaudeStatusLineOrigin fromJson(const Json &json);

    bool operator==(const ClaudeStatusLineOrigin &) const = default;

private:
    explicit ClaudeStatusLineOrigin(Case c, std::string command = {})
        : m_case(c), m_command(std::move(command))
    {
    }
    Case m_case;
    std::string m_command;
};

struct ClaudeConfigPlanError {
    std::string detail; // which part of the document lacks the shape the plan needs
    std::string description() const { return detail; }
    bool operator==(const ClaudeConfigPlanError &) const = default;
};

} // namespace morvane
