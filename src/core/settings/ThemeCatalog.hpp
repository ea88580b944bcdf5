#pragma once

#include <span>
#include <string_view>

#include "core/settings/MorvaneTheme.hpp"

namespace morvane::ThemeCatalog {

// The eleven themes, the app's own first. Built once, on first use.
std::span<const MorvaneTheme> themes();
// The theme whose id is "morvane" (the first theme were there none).
const MorvaneTheme &defaultTheme();
// The first theme whose id equals `id` exactly (no trimming, no case folding), else the
// default theme.
const MorvaneTheme &theme(std::string_view id);

} // namespace morvane::ThemeCatalog
