#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/SensitiveContentDetector.hpp"

namespace morvane {

// The sensitive-content verdict on one capture's raw text, reached at most once: a copy
// checked again on each step of its way to the library (offered, finished, accepted,
// recorded) is examined once. It belongs to one text; a capture whose text changes needs a
// fresh verdict.
class SensitiveVerdict {
public:
    SensitiveVerdict() = default;
    static SensitiveVerdict reached(std::optional<SensitiveReason> reason)
    {
        SensitiveVerdict verdict;
        verdict.m_reason = reason;
        verdict.m_reached = true;
        return verdict;
    }

    // The verdict on the capture's raw text, examined on first use.
    const std::optional<SensitiveReason> &of(const ClipCapture &capture)
    {
        if (!m_reached) {
            m_reason = SensitiveContentDetector::reason(capture.rawText, capture.concealedByApp);
            m_reached = true;
        }
        return m_reason;
    }
    bool isReached() const { return m_reached; }

private:
    std::optional<SensitiveReason> m_reason;
    bool m_reached = false;
};

// The user's rule for which captures may be kept at all. A plain value: the settings
// derive a fresh one whenever they are asked.
struct CapturePolicy {
    // Why a capture is dropped. Only the payload field of its case is set.
    struct Rejection {
        enum class Case { empty, tooLong, transient, excludedApplication, sensitive, tooShort };

        Case kind = Case::empty;
        std::int64_t characterCount = 0;       // tooLong: raw; tooShort: trimmed
        std::string bundleIdentifier;          // excludedApplication
        std::optional<SensitiveReason> reason; // sensitive

        static Rejection empty() { return {Case::empty, 0, {}, std::nullopt}; }
        static Rejection tooLong(std::int64_t count) { return {Case::tooLong, count, {}, {}}; }
        static Rejection transient() { return {Case::transient, 0, {}, std::nullopt}; }
        static Rejection excludedApplication(std::string identifier)
        {
            return {Case::excludedApplication, 0, std::move(identifier), std::nullopt};
        }
        static Rejection sensitive(SensitiveReason why) { return {Case::sensitive, 0, {}, why}; }
        static Rejection tooShort(std::int64_t count) { return {Case::tooShort, count, {}, {}}; }

        bool operator==(const Rejection &) const = default;
    };

    std::int64_t minimumCharacterCount = 0;          // counted on the trimmed text
    std::int64_t maximumCharacterCount = 0;          // counted on the raw text
    std::set<std::string> excludedBundleIdentifiers; // matched exactly, case included
    bool skipsSensitiveContent = false;
    std::optional<double> sensitiveLifetime; // seconds; absent: never expires

    // The first reason, in a fixed order, why the capture must be dropped; absent when it
    // may be kept. Concealed copies are always dropped, other sensitive text only while
    // `skipsSensitiveContent` is on.
    std::optional<Rejection> rejection(const ClipCapture &capture) const;
    // The same, taking the verdict from `verdict` when an earlier check reached it and
    // leaving it there when this one does (accepting always reaches it), so that the clip
    // made from the capture need not examine its text again.
    std::optional<Rejection> rejection(const ClipCapture &capture, SensitiveVerdict &verdict) const;

    // Password managers, whose copies are never kept by default: the platform's bundle
    // identifiers and the Linux desktop-entry ids of the same programs.
    static const std::set<std::string> &defaultExcludedBundleIdentifiers();

    bool operator==(const CapturePolicy &) const = default;
};

} // namespace morvane
