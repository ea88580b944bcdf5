#pragma once

// What the format icon and the source-application icon show: the rules behind the two
// icon views of the kit.

#include <functional>
#include <map>
#include <optional>
#include <variant>

#include <QIcon>
#include <QString>

#include "core/parsing/ContentFormat.hpp"

namespace morvane {

// A format's glyph: a system symbol drawn at the icon's size, or a brand asset drawn as a
// template (foreground colour, alpha only) into a square of `scale` × size, centred.
struct FormatIconContent {
    enum class Kind {
        symbol,
        templateAsset,
    };
    Kind kind;
    QString image;
    double scale = 1.0;

    bool operator==(const FormatIconContent &) const = default;
};

FormatIconContent formatIconContent(ContentFormat format);

// The icons of applications by id, asked of the desktop at most once per id for the life
// of the cache, misses included. The program keeps one for the process (`shared`).
class ApplicationIconCache {
public:
    using Lookup = std::function<std::optional<QIcon>(const QString &applicationId)>;

    explicit ApplicationIconCache(Lookup lookup);
    static ApplicationIconCache &shared();

    // Absent for no id, and for an id whose application has no icon.
    std::optional<QIcon> icon(const std::optional<QString> &applicationId);

private:
    Lookup m_lookup;
    std::map<QString, std::optional<QIcon>> m_icons;
};

namespace SourceAppIconRule {

// "brand.claude" when the lower-cased id and name, joined by a space, mention "claude" or
// "anthropic"; absent otherwise.
std::optional<QString> brandMark(const std::optional<QString> &applicationId,
                                 const std::optional<QString> &name);

// What the source-application icon shows, first match wins: the installed application's
// icon; its brand mark in full colour at 0.86 of the square; the neutral "app.dashed".
struct Content {
    struct ApplicationIcon {
        QIcon icon;
    };
    struct BrandMark {
        QString asset;
        double scale;
    };
    struct Symbol {
        QString name;
    };
    std::variant<ApplicationIcon, BrandMark, Symbol> shown;
};

Content content(const std::optional<QString> &applicationId, const std::optional<QString> &name,
                ApplicationIconCache &cache);

} // namespace SourceAppIconRule

} // namespace morvane
