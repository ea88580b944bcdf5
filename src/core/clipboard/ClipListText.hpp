#pragma once

// The title and preview a list shows for a clip. A sensitive clip's text stays out of
// every list (the library, the palette, the tray menu): only the reading pane shows it,
// once the user opens the clip.

#include <string>
#include <string_view>

#include "core/clipboard/ClipboardItem.hpp"

namespace morvane::ClipListText {

inline constexpr std::string_view sensitiveTitle = "Sensitive clip";
inline constexpr std::string_view sensitivePreview = "Hidden until you open it";

inline std::string title(const ClipSummary &summary)
{
    return summary.item.isSensitive ? std::string(sensitiveTitle) : summary.title;
}

inline std::string preview(const ClipSummary &summary)
{
    return summary.item.isSensitive ? std::string(sensitivePreview) : summary.preview;
}

} // namespace morvane::ClipListText
