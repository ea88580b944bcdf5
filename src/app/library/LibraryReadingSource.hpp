#pragma once

// The reading pane's source over the library model: what is selected, its document and
// display mode, the section being read and the status line, with the model's change
// signals folded into the pane's own.

#include "app/documents/ReadingPaneSource.hpp"

namespace morvane {

class LibraryModel;

class LibraryReadingSource final : public ReadingPaneSource {
    Q_OBJECT

public:
    explicit LibraryReadingSource(LibraryModel &model, QObject *parent = nullptr);

    std::shared_ptr<const TextFile> selectedFile() const override;
    std::optional<ClipSummary> selectedClip() const override;
    bool contentHasFocus() const override;
    void focusContent() override;
    int currentSectionIndex() const override;
    int sectionScrollRequest() const override;
    bool isEverythingSelected() const override;
    std::optional<QString> statusMessage() const override;

    DisplayMode displayMode(const ClipSummary &clip) const override;
    DisplayMode displayMode(const TextFile &file) const override;
    SharedDocument document(const ClipSummary &clip) const override;
    SharedDocument document(const TextFile &file) const override;
    std::vector<DocumentSection> sections(const ClipSummary &clip) const override;

    void setDisplayMode(DisplayMode mode, const ClipSummary &clip) override;
    void setDisplayMode(DisplayMode mode, const TextFile &file) override;
    void noteScrolled(int block, const ClipSummary &clip) override;
    void copy(const std::string &text) override;
    void copySelected() override;
    void pasteSelected() override;
    void toggleFavoriteSelected() override;
    void deleteClip(const Uuid &id) override;
    void announce(const QString &message) override;
    void setFormat(ContentFormat format, const Uuid &id) override;

private:
    // The file or clip the pane shows: the selection while it stands, else the top result.
    std::optional<Uuid> subjectID() const;

    LibraryModel &m_model;
    // The store's entry of the selected file; null when the selection is no open file.
    const TextFile *selectedEntry() const;
    // Takes a copy of `entry` to hand to the pane.
    void takeFile(const TextFile *entry) const;

    // The subject as of the last change the pane was told of.
    std::optional<Uuid> m_subjectID;
    // The selected file as last handed to the pane, and whether the store's entry has
    // changed since in a way the pane does not show (the buffer of a file being edited): a
    // stale copy is taken again when the pane next asks.
    mutable std::shared_ptr<const TextFile> m_file;
    mutable bool m_fileStale = false;
};

} // namespace morvane
