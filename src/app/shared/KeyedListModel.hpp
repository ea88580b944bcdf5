#pragma once

// A list model whose rows are replaced by a newer list row by row (see KeyedRowUpdate):
// inserted, removed and changed by key, never a reset for an ordinary update.

#include <utility>
#include <vector>

#include <QAbstractListModel>

#include "app/shared/KeyedRowUpdate.hpp"

namespace morvane {

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row, typename KeyOf>
    void replaceRows(std::vector<Row> &rows, std::vector<Row> next, KeyOf keyOf)
    {
        KeyedRowUpdate::apply(rows, std::move(next), keyOf, notify());
    }

private:
    KeyedRowUpdate::Notify notify();
};

} // namespace morvane
