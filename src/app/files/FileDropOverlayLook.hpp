#pragma once

// How the drop overlay shows a verdict: its tint, symbol, texts, whether its border is
// dashed and marching, and its veil. The overlay widget only draws what this says.

#include <optional>

#include <QString>

#include "core/files/FileDropTarget.hpp"
#include "core/settings/MorvanePalette.hpp"

namespace morvane::FileDropOverlayLook {

// The dashes of the border: 7 drawn, 5 gap; they travel one whole pattern per period.
constexpr double dashLength = 7;
constexpr double gapLength = 5;
constexpr int marchMilliseconds = 550;
// The overlay's fade (and, with motion allowed, its scale from 0.985) takes 0.14 s.
constexpr int fadeMilliseconds = 140;
constexpr double insertedScale = 0.985;

// A drop would open at least one file: the border is dashed.
bool isActive(const FileDropTarget::State &state);
// The dashes march only on an active overlay with motion allowed.
bool marches(const FileDropTarget::State &state, bool reduceMotion);

// `negative` while rejecting, `branch` for a partial drop, else `accent`.
SrgbColor tint(const FileDropTarget::State &state, const MorvanePalette &palette);
QString symbol(const FileDropTarget::State &state);
QString title(const FileDropTarget::State &state);
std::optional<QString> detail(const FileDropTarget::State &state);
// The title, or "title. detail" when there is a detail.
QString accessibleLabel(const FileDropTarget::State &state);

struct Veil {
    double tintOpacity = 0.14;
    // A frosted ground under the tint; none when transparency is reduced.
    bool frosted = true;
};
Veil veil(bool reduceTransparency);

} // namespace morvane::FileDropOverlayLook
