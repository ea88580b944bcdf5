#pragma once

// The user's choice of type for reading text: line length, base size, line spacing,
// block spacing, a Latin face per role and how Hebrew letters are set in each role.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// Line length of reading text, in characters.
struct TypeMeasure {
    static constexpr int minimum = 45;
    static constexpr int maximum = 110;

    int characters = 72;

    // The count clamped to 45...110 (for values from the user or from storage).
    static TypeMeasure clamped(long long characters);

    bool operator==(const TypeMeasure &) const = default;
};

enum class TypeLeading {
    tight,
    normal,
    relaxed,
    loose,
};

enum class TypeFlow {
    compact,
    normal,
    roomy,
};

enum class TypeRole {
    heading,
    body,
    mono,
};

template <> struct RawEnumTraits<TypeLeading> {
    static constexpr std::array cases{
        std::pair{TypeLeading::tight, std::string_view("tight")},
        std::pair{TypeLeading::normal, std::string_view("normal")},
        std::pair{TypeLeading::relaxed, std::string_view("relaxed")},
        std::pair{TypeLeading::loose, std::string_view("loose")},
    };
};

template <> struct RawEnumTraits<TypeFlow> {
    static constexpr std::array cases{
        std::pair{TypeFlow::compact, std::string_view("compact")},
        std::pair{TypeFlow::normal, std::string_view("normal")},
        std::pair{TypeFlow::roomy, std::string_view("roomy")},
    };
};

template <> struct RawEnumTraits<TypeRole> {
    static constexpr std::array cases{
        std::pair{TypeRole::heading, std::string_view("heading")},
        std::pair{TypeRole::body, std::string_view("body")},
        std::pair{TypeRole::mono, std::string_view("mono")},
    };
};

// How Hebrew letters of one role are set: a fixed Hebrew face, the automatic companion
// of the role's Latin face, or no Hebrew face at all (the platform's fallback then).
// The automatic case is spelt `automatic` because `auto` is a C++ keyword; its stored
// form is still "auto".
struct HebrewChoice {
    enum class Kind {
        family,
        automatic,
        none,
    };

    Kind kind = Kind::automatic;
    std::string id; // the Hebrew face id of `family`; empty otherwise

    static HebrewChoice family(std::string id) { return {Kind::family, std::move(id)}; }
    static HebrewChoice automatic() { return {Kind::automatic, {}}; }
    static HebrewChoice none() { return {Kind::none, {}}; }

    // "auto" and the empty text give automatic, "none" gives none, any other text a
    // family with that id (not validated here).
    static HebrewChoice fromStored(std::string_view text);
    // "auto", "none" or the family id.
    std::string stored() const;

    bool operator==(const HebrewChoice &) const = default;
};

struct Typeset {
    static constexpr double minimumSize = 12;
    static constexpr double maximumSize = 22;
    static constexpr double defaultSize = 15;

    TypeMeasure measure{};
    double size = defaultSize; // points, before the text scale
    TypeLeading leading = TypeLeading::normal;
    TypeFlow flow = TypeFlow::normal;
    std::string headingFontID = "space-grotesk";
    std::string bodyFontID = "inter";
    std::string monoFontID = "jetbrains-mono";
    HebrewChoice headingHebrew = HebrewChoice::automatic();
    HebrewChoice bodyHebrew = HebrewChoice::automatic();
    HebrewChoice monoHebrew = HebrewChoice::automatic();

    // A positive finite size clamped to 12...22; zero, negative or non-finite gives 15.
    static double clampedSize(double size);

    // The Latin face id and Hebrew choice of a role.
    const std::string &fontID(TypeRole role) const;
    const HebrewChoice &hebrew(TypeRole role) const;

    bool operator==(const Typeset &) const = default;
};

namespace HebrewPairing {

// The Hebrew face id used when a role's choice is automatic: none for code,
// "frank-ruhl-libre" beside a serif Latin face, "heebo" beside any other.
std::optional<std::string> automaticCompanion(std::string_view latinID, TypeRole role);

// The Hebrew family name a role's choice resolves to, or none.
std::optional<std::string> resolvedFamily(const HebrewChoice &choice, std::string_view latinID,
                                          TypeRole role);

} // namespace HebrewPairing

} // namespace morvane
