#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

namespace ostrel {

/// Takes the place of `Loader`, which in Qt 6.4 refuses the components of a file with bound component
/// behaviour. It holds an instance of `sourceComponent` while it is `active`, takes its implicit size and
/// gives it its size.
class OstrelLoader : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QQmlComponent* sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                   sourceComponentChanged FINAL)
    Q_PROPERTY(QObject* item READ item NOTIFY itemChanged FINAL)

public:
    explicit OstrelLoader(QQuickItem* parent = nullptr);

    bool isActive() const { return _active; }
    void setActive(bool active);
    QQmlComponent* sourceComponent() const { return _component; }
    void setSourceComponent(QQmlComponent* component);
    QObject* item() const { return _object; }

signals:
    void activeChanged();
    void sourceComponentChanged();
    void itemChanged();
    void loaded();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;

private:
    QQuickItem* visualItem() const { return qobject_cast<QQuickItem*>(_object); }
    void reload();
    void create();
    void retire();
    void matchSizes();

    bool _active = true;
    bool _matchingSizes = false;
    QPointer<QQmlComponent> _component;
    QPointer<QObject> _object;
};

}  // namespace ostrel
