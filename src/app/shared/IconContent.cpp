/*
 * Decides what the format icon and the source-application icon show, as plain values with no
 * drawing. A format maps through a fixed switch to a symbol or a brand asset. A source application
 * goes through content, which asks the icon cache first, then brandMark, then settles for a
 * neutral symbol. The symbol and brand names returned here are all keys that SymbolTable can
 * resolve, so a new name needs an entry there too.
 */
#include "app/shared/IconContent.hpp"

#include <QStringList>

#include "platform/shared/ApplicationIcons.hpp"

namespace morvane {

FormatIconContent formatIconContent(ContentFormat format)
{
    using Kind = FormatIconContent::Kind;
    switch (format) {
    case ContentFormat::plainText:
        return {Kind::symbol, QStringLiteral("text.alignleft")};
    case ContentFormat::markdown:
        return {Kind::templateAsset, QStringLiteral("brand.markdown"), 0.9};
    case ContentFormat::claudeResponse:
        return {Kind::symbol, QStringLiteral("sparkle")};
    case ContentFormat::sourceCode:
        return {Kind::symbol, QStringLiteral("chevron.left.forwardslash.chevron.right")};
    case ContentFormat::shellOutput:
        return {Kind::symbol, QStringLiteral("apple.terminal")};
    case ContentFormat::diff:
        return {Kind::templateAsset, QStringLiteral("brand.git"), 0.88};
    case ContentFormat::json:
        return {Kind::templateAsset, QStringLiteral("brand.json"), 0.86};
    case ContentFormat::url:
        return {Kind::symbol, QStringLiteral("link")};
    case ContentFormat::image:
        return {Kind::symbol, QStringLiteral("photo")};
    }
    // The switch has no default, so a compiler can warn about a format left out; a value that
    // matches no case gets the plain text glyph.
    return {Kind::symbol, QStringLiteral("text.alignleft")};
}

ApplicationIconCache::ApplicationIconCache(Lookup lookup) : m_lookup(std::move(lookup)) {}

ApplicationIconCache &ApplicationIconCache::shared()
{
    // Built on the first call and kept until the program ends. The map has no lock, so calls to
    // icon must not overlap between threads.
    static ApplicationIconCache cache(&ApplicationIcons::lookup);
    return cache;
}

std::optional<QIcon> ApplicationIconCache::icon(const std::optional<QString> &applicationId)
{
    if (!applicationId) {
        return std::nullopt;
    }
    // The stored value is itself an optional: an entry that holds nothing is still a hit, which is
    // how a miss avoids a second lookup.
    const auto cached = m_icons.find(*applicationId);
    if (cached != m_icons.end()) {
        return cached->second;
    }
    auto icon = m_lookup(*applicationId);
    m_icons.emplace(*applicationId, icon);
    return icon;
}

namespace SourceAppIconRule {

std::optional<QString> brandMark(const std::optional<QString> &applicationId,
                                 const std::optional<QString> &name)
{
    QStringList parts;
    for (const auto &part : {applicationId, name}) {
        if (part) {
            parts.append(part->toLower());
        }
    }
    // Absent parts add no separator: a missing id with the name "Claude" gives just "claude".
    const QString joined = parts.join(u' ');
    if (joined.isEmpty()) {
        return std::nullopt;
    }
    if (joined.contains(QStringLiteral("claude")) || joined.contains(QStringLiteral("anthropic"))) {
        return QStringLiteral("brand.claude");
    }
    return std::nullopt;
}

Content content(const std::optional<QString> &applicationId, const std::optional<QString> &name,
                ApplicationIconCache &cache)
{
    // An absent id yields no icon here, yet the name alone can still lead to the brand mark below.
    if (auto icon = cache.icon(applicationId)) {
        return {Content::ApplicationIcon{*icon}};
    }
    if (auto brand = brandMark(applicationId, name)) {
        return {Content::BrandMark{*brand, 0.86}};
    }
    return {Content::Symbol{QStringLiteral("app.dashed")}};
}

} // namespace SourceAppIconRule

} // namespace morvane
