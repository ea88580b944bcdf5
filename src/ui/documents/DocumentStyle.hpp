#pragma once

// What every block of a rendered document is drawn with: the palette, the typography, the
// document's direction, the select-all flag and the two callbacks (copy a code block, open a
// link). Fonts are made once per role, weight and size for the whole document.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <QColor>
#include <QFont>
#include <QUrl>

#include "core/document/TextDirection.hpp"
#include "core/settings/FontSelection.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "core/settings/Typography.hpp"

namespace morvane {

class DocumentStyle {
public:
    MorvanePalette palette;
    Typography typography;
    TextDirection documentDirection = TextDirection::leftToRight;
    bool isEverythingSelected = false;
    std::function<void(const std::string &)> onCopyCode;
    // Called only for a click on a link whose address may be opened.
    std::function<void(const QUrl &)> onOpenLink;

    QFont font(TypeRole role, FontWeight weight, double points, bool italic = false) const;
    static QColor color(const SrgbColor &color);
    // The colour of selected text's ground.
    static QColor selectionBackground();

private:
    using Key = std::tuple<int, int, double, bool>;
    std::shared_ptr<std::map<Key, QFont>> m_fonts = std::make_shared<std::map<Key, QFont>>();
};

} // namespace morvane
