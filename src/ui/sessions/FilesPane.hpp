#pragma once

// The files tab: every file the session read, edited or created, ranked by recent
// activity and grouped by folder, under a one-line count. The folders and files are one
// list drawn by a delegate; a newer state of the session adds and changes rows in place.

#include <functional>

#include <QWidget>

#include "core/shared/Date.hpp"
#include "ui/sessions/UpdatingPane.hpp"

class QListView;

namespace morvane {

class FileActivityModel;
class SessionLabel;

class FilesPane : public QWidget, public UpdatingPane {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    FilesPane(const ClaudeSessionState &state, Now now, double zoom, QWidget *parent = nullptr);

    void setState(const ClaudeSessionState &state) override;

    FileActivityModel *model() const { return m_model; }
    QListView *list() const { return m_list; }

private:
    Now m_now;
    FileActivityModel *m_model;
    QWidget *m_empty;
    QWidget *m_summary;
    SessionLabel *m_headline;
    QListView *m_list;
};

} // namespace morvane
