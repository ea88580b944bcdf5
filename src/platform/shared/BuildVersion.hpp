#pragma once

// The program's version as the build gives it: the project version of the build files,
// and the build number a packager passes in (MORVANE_BUILD_NUMBER; "0" when none is given).

#include <QString>

namespace morvane::BuildVersion {

// "0.1.0"
QString version();
// The packager's build number, or "0".
QString buildNumber();

} // namespace morvane::BuildVersion
