/*
 * Makes one chip for each entry the presenter gives for the file, in that order, followed by empty
 * space. The row reads the file only while it is built and keeps no link to it, so later edits
 * don't reach the chips.
 */
#include "ui/documents/FileMetadataRow.hpp"

#include <QHBoxLayout>

#include "app/documents/FileHeaderPresenter.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/MetaChip.hpp"

namespace morvane {

FileMetadataRow::FileMetadataRow(const TextFile &file, const std::string &home, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileMetadataRow"));
    const MorvanePalette &palette = ViewEnvironment::of(parent).palette();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(11);
    for (const auto &chip : FileHeaderPresenter::chips(file, home)) {
        auto *view = new MetaChip(
            chip.symbol, nullptr, chip.text,
            chip.tintedWithAccent ? std::optional(color(palette.accent)) : std::nullopt, this);
        // A borrowed pointer: the chip belongs to the row as its Qt parent.
        m_chips.push_back(view);
        layout->addWidget(view);
    }
    layout->addStretch(1);
}

} // namespace morvane
