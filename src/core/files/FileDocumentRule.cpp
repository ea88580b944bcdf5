#include "core/files/FileDocumentRule.hpp"

namespace morvane::FileDocumentRule {

bool opensRendered(ContentFormat format)
{
    return format == ContentFormat::markdown || format == ContentFormat::claudeResponse;
}

DisplayMode defaultDisplayMode(const TextFile &file)
{
    return opensRendered(file.format) ? DisplayMode::document : DisplayMode::text;
}

} // namespace morvane::FileDocumentRule
