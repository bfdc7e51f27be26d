#pragma once

#include <algorithm>
#include <concepts>
#include <deque>
#include <vector>

#include <QAbstractListModel>
#include <QHash>

#include "base/list_diff.h"

namespace ostrel {

/// A row of a list: a value with an identity that is unique in its list and lasts while the content changes.
template <typename Row>
concept KeyedRow = std::equality_comparable<Row> && requires(const Row& row) { qHash(row.key()); };

/// What all keyed models have in common. A delegate gets its whole row, typed, as the one role `row`.
class KeyedListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    static constexpr int kRowRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;
    QHash<int, QByteArray> roleNames() const override { return {{kRowRole, "row"}}; }

signals:
    void countChanged();
};

/// A list that is told what it should be and tells its views only the difference. It never resets.
template <KeyedRow Row>
class KeyedListModel : public KeyedListModelBase {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<const Row&>().key())>;
    using KeyedListModelBase::KeyedListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        return index.isValid() && role == kRowRole ? QVariant::fromValue(_rows[index.row()]) : QVariant();
    }

    const std::deque<Row>& rows() const { return _rows; }

    /// Linear; -1 if no row has the key.
    int indexOf(const Key& key) const {
        const auto row = std::ranges::find(_rows, key, &Row::key);
        return row == _rows.end() ? -1 : static_cast<int>(row - _rows.begin());
    }

    void setRows(std::vector<Row> rows) { replaceRange(0, rowCount(), std::move(rows)); }

    /// Turns `count` rows from `first` on into `rows`, at a cost that does not depend on the rest of the
    /// list.
    void replaceRange(int first, int count, std::vector<Row> rows) {
        const int countBefore = rowCount();
        for (const ListEdit& edit :
             diffLists(destinationsIn(rows, first, count), static_cast<int>(rows.size()))) {
            apply(edit, first, rows);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) setRow(first + static_cast<int>(i), std::move(rows[i]));
        if (rowCount() != countBefore) emit countChanged();
    }

    /// Changes one row in place.
    void setRow(int position, Row row) {
        if (_rows[position] == row) return;
        _rows[position] = std::move(row);
        emit dataChanged(index(position), index(position), {kRowRole});
    }

    /// Moves one row so that its index afterwards is `to`.
    void moveRowTo(int from, int to) {
        if (from == to) return;
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        Row row = std::move(_rows[from]);
        _rows.erase(_rows.begin() + from);
        _rows.insert(_rows.begin() + to, std::move(row));
        endMoveRows();
    }

private:
    std::vector<int> destinationsIn(const std::vector<Row>& rows, int first, int count) const {
        QHash<Key, int> positions;
        positions.reserve(std::ssize(rows));
        for (int i = 0; i < std::ssize(rows); ++i) positions.insert(rows[i].key(), i);

        std::vector<int> destinations;
        destinations.reserve(count);
        for (int i = first; i < first + count; ++i) {
            // Each position is handed out once, so that a doubled key costs a redraw and not the model.
            const auto position = positions.find(_rows[i].key());
            destinations.push_back(position == positions.end() ? kRemovedRow
                                                               : std::exchange(*position, kRemovedRow));
        }
        return destinations;
    }

    void apply(const ListEdit& edit, int offset, const std::vector<Row>& rows) {
        const int first = offset + edit.index;
        const int last = first + edit.count - 1;
        switch (edit.kind) {
            case ListEdit::Kind::remove:
                beginRemoveRows({}, first, last);
                _rows.erase(_rows.begin() + first, _rows.begin() + last + 1);
                return endRemoveRows();
            case ListEdit::Kind::move: return moveRowTo(first, offset + edit.target);
            case ListEdit::Kind::insert:
                beginInsertRows({}, first, last);
                _rows.insert(_rows.begin() + first, rows.begin() + edit.index,
                             rows.begin() + edit.index + edit.count);
                return endInsertRows();
        }
    }

    std::deque<Row> _rows;
};

}  // namespace ostrel
