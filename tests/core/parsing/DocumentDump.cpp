/*
 * Renders an identifier kind as the decimal number behind its enumerator.
 */
#include "DocumentDump.hpp"

namespace morvane::test {

std::string identifierName(IdentifierKind kind)
{
    return std::to_string(static_cast<int>(kind));
}

} // namespace morvane::test
