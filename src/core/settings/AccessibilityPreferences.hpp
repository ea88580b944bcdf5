#pragma once

namespace morvane {

// The desktop's accessibility wishes that shared controls honour: shorter, plainer motion;
// solid fills instead of translucent ones; stronger outlines.
struct AccessibilityPreferences {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increasedContrast = false;

    bool operator==(const AccessibilityPreferences &) const = default;
};

} // namespace morvane
