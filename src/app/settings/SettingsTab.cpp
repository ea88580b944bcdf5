/*
 * One constant table ties each settings tab to its raw text, title and symbol: lookups by tab
 * index it, and the lookup by raw text scans it.
 */
#include "app/settings/SettingsTab.hpp"

namespace morvane::SettingsTabs {
namespace {

struct Row {
    SettingsTab tab;
    std::string_view raw;
    const char *title;
    const char *symbol;
};

// Rows must stand in the enumerators' order, because row() indexes by the enum's number: privacy
// is 3 and reads the fourth row.
constexpr std::array<Row, 5> rows{{
    {SettingsTab::capture, "capture", "Capture", "doc.on.clipboard"},
    {SettingsTab::appearance, "appearance", "Appearance", "paintbrush"},
    {SettingsTab::display, "display", "Display", "textformat"},
    {SettingsTab::privacy, "privacy", "Privacy", "lock"},
    {SettingsTab::about, "about", "About", "info.circle"},
}};

const Row &row(SettingsTab tab)
{
    return rows[static_cast<std::size_t>(tab)];
}

} // namespace

QString title(SettingsTab tab)
{
    return QString::fromUtf8(row(tab).title);
}

QString symbolName(SettingsTab tab)
{
    return QString::fromUtf8(row(tab).symbol);
}

std::string_view rawValue(SettingsTab tab)
{
    return row(tab).raw;
}

// The match is exact and case-sensitive; text that no row holds gives nullopt.
std::optional<SettingsTab> fromRawValue(std::string_view raw)
{
    for (const Row &r : rows) {
        if (r.raw == raw) {
            return r.tab;
        }
    }
    return std::nullopt;
}

} // namespace morvane::SettingsTabs
