/*
 * Hands out compile-time macros as Qt strings; a missing version stops the compilation, whereas a
 * missing build number falls back at run time.
 */
#include "platform/shared/BuildVersion.hpp"

#ifndef MORVANE_VERSION
#error "MORVANE_VERSION comes from the project version of the build files"
#endif
#ifndef MORVANE_BUILD_NUMBER
#define MORVANE_BUILD_NUMBER ""
#endif

namespace morvane::BuildVersion {

QString version()
{
    return QStringLiteral(MORVANE_VERSION);
}

QString buildNumber()
{
    const QString number = QStringLiteral(MORVANE_BUILD_NUMBER);
    return number.isEmpty() ? QStringLiteral("0") : number;
}

} // namespace morvane::BuildVersion
