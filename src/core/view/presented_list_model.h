#pragma once

#include <functional>

#include "base/keyed_list_model.h"

namespace ostrel {

/// A keyed list of light lines. What a delegate gets as its `row` is worked out only when a view asks for it.
template <KeyedRow Line>
class PresentedListModel : public KeyedListModel<Line> {
public:
    using Presenter = std::function<QVariant(const Line&)>;

    explicit PresentedListModel(Presenter present) : _present(std::move(present)) {}

    QVariant data(const QModelIndex& index, int role) const override {
        return index.isValid() && role == this->kRowRole ? _present(this->rows()[index.row()]) : QVariant();
    }

    /// What the lines show has changed, though they have not.
    void presentAgain() { presentRange(0, this->rowCount() - 1); }
    void presentAgain(const typename KeyedListModel<Line>::Key& key) {
        const int position = this->indexOf(key);
        presentRange(position, position);
    }

private:
    void presentRange(int first, int last) {
        if (last >= 0) emit this->dataChanged(this->index(first), this->index(last), {this->kRowRole});
    }

    Presenter _present;
};

}  // namespace ostrel
