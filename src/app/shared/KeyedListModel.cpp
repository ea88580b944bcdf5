/*
 * Hands the model's protected begin and end calls and its dataChanged signal to
 * KeyedRowUpdate::apply, a free function that could not reach them itself.
 */
#include "app/shared/KeyedListModel.hpp"

namespace morvane {

KeyedRowUpdate::Notify KeyedListModel::notify()
{
    // The order must follow the fields of Notify: several share a signature, so a swapped pair
    // would still compile.
    return {[this](int first, int last) { beginInsertRows({}, first, last); },
            [this] { endInsertRows(); },
            [this](int first, int last) { beginRemoveRows({}, first, last); },
            [this] { endRemoveRows(); },
            [this](int first, int last) { emit dataChanged(index(first), index(last)); },
            [this] { beginResetModel(); },
            [this] { endResetModel(); }};
}

} // namespace morvane
