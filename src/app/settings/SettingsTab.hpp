#pragma once

// The tabs of the settings window, in the order they stand in its strip.

#include <array>
#include <optional>
#include <string_view>

#include <QString>

namespace morvane {

enum class SettingsTab { capture, appearance, display, privacy, about };

namespace SettingsTabs {

inline constexpr std::array<SettingsTab, 5> all{SettingsTab::capture, SettingsTab::appearance,
                                                SettingsTab::display, SettingsTab::privacy,
                                                SettingsTab::about};

QString title(SettingsTab tab);
// The system symbol drawn above the title.
QString symbolName(SettingsTab tab);
std::string_view rawValue(SettingsTab tab);
std::optional<SettingsTab> fromRawValue(std::string_view raw);

} // namespace SettingsTabs
} // namespace morvane
