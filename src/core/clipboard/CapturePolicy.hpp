#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/SensitiveContentDetector.hpp"

namespace morvane {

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
    // The same; when the capture is accepted, `detected` holds the sensitive-content
    // verdict on its raw text (accepting always runs that check), so that the clip made
    // from it need not run it again.
    std::optional<Rejection> rejection(const ClipCapture &capture,
                                       std::optional<SensitiveReason> &detected) const;

    // Password managers, whose copies are never kept by default: the platform's bundle
    // identifiers and the Linux desktop-entry ids of the same programs.
    static const std::set<std::string> &defaultExcludedBundleIdentifiers();

    bool operator==(const CapturePolicy &) const = default;
};

} // namespace morvane
