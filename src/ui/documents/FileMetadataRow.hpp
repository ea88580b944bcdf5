#pragma once

// The row under an open file's header: chips for its format, folder, encoding and line
// endings, and "unsaved" while it has unsaved edits.

#include <string>
#include <vector>

#include <QWidget>

#include "core/files/TextFile.hpp"

namespace morvane {

class MetaChip;

class FileMetadataRow : public QWidget {
    Q_OBJECT

public:
    // `home` is the user's home folder, written "~" in the folder chip.
    FileMetadataRow(const TextFile &file, const std::string &home, QWidget *parent = nullptr);

    const std::vector<MetaChip *> &chips() const { return m_chips; }

private:
    std::vector<MetaChip *> m_chips;
};

} // namespace morvane
