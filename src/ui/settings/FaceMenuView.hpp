#pragma once

// The face menu of a type row: the Latin column and the Hebrew column side by side, each a
// title over a scrolling list of entries. Choosing an entry tells the typeset it writes; the
// menu follows the typeset it is given.

#include <vector>

#include <QWidget>

#include "app/settings/FaceMenu.hpp"

class QVBoxLayout;

namespace morvane {

class EnvironmentFollower;
class FaceMenuEntry;

class FaceMenuView : public QWidget {
    Q_OBJECT

public:
    FaceMenuView(const Typeset &typeset, TypeRole role, QWidget *parent = nullptr);

    void setTypeset(const Typeset &typeset);
    const std::vector<FaceMenuEntry *> &latinEntries() const { return m_latin; }
    const std::vector<FaceMenuEntry *> &hebrewEntries() const { return m_hebrew; }

signals:
    void chosen(const Typeset &typeset);

private:
    QWidget *column(const QString &title, int width, const std::vector<FaceMenuItem> &items,
                    std::vector<FaceMenuEntry *> &entries);
    void restyle();

    TypeRole m_role;
    std::vector<FaceMenuEntry *> m_latin;
    std::vector<FaceMenuEntry *> m_hebrew;
    std::vector<QWidget *> m_titles;
    std::vector<QWidget *> m_headers;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
