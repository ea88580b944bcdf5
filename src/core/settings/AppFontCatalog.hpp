#pragma once

// The typefaces the application sets its text in: the Latin faces the user picks for
// headings, body text and code, and the Hebrew faces that can be paired with them.
// Ids are what the settings store; families are what the font system is asked for.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codable/RawEnum.hpp"

namespace morvane {

struct AppFont {
    enum class Category {
        sans,
        mono,
        serif,
    };

    std::string id;
    std::string family;
    Category category = Category::sans;

    bool operator==(const AppFont &) const = default;
};

template <> struct RawEnumTraits<AppFont::Category> {
    static constexpr std::array cases{
        std::pair{AppFont::Category::sans, std::string_view("sans")},
        std::pair{AppFont::Category::mono, std::string_view("mono")},
        std::pair{AppFont::Category::serif, std::string_view("serif")},
    };
};

namespace AppFontCatalog {

// The 26 Latin faces in catalogue order.
std::span<const AppFont> fonts();
// The first face (Space Grotesk).
const AppFont &defaultFont();
// The face with exactly this id, else the default face.
const AppFont &font(std::string_view id);
// The faces of one category, in catalogue order.
std::vector<AppFont> fonts(AppFont::Category category);

} // namespace AppFontCatalog

namespace HebrewFontCatalog {

// The 13 Hebrew faces in catalogue order.
std::span<const AppFont> fonts();
// The first face (Google Sans).
const AppFont &defaultFont();
// The face with exactly this id, else the default face.
const AppFont &font(std::string_view id);

} // namespace HebrewFontCatalog

} // namespace morvane

template <> struct std::hash<morvane::AppFont> {
    std::size_t operator()(const morvane::AppFont &font) const noexcept
    {
        const std::size_t a = std::hash<std::string>{}(font.id);
        const std::size_t b = std::hash<std::string>{}(font.family);
        return (a * 31 + b) * 31 + static_cast<std::size_t>(font.category);
    }
};
