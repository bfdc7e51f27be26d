#pragma once

#include <QQuickItem>

namespace ostrel {

/// Sets its children in lines, like words, with a gap above each line. Unlike a `Flow` it can align the lines
/// to the right without reversing them.
class PillFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool alignEnd MEMBER _alignsEnd NOTIFY alignEndChanged FINAL)

public:
    explicit PillFlow(QQuickItem* parent = nullptr);

    /// Does at once what would be done before the next frame.
    Q_INVOKABLE void arrange();

signals:
    void alignEndChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override { arrange(); }

private:
    bool _alignsEnd = false;
};

}  // namespace ostrel
