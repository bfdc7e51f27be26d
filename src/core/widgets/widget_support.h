#pragma once

#include <QQmlEngine>
#include <QQuickItem>

namespace ostrel {

/// What the widgets ask of C++.
class WidgetSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Makes a `TextInput` or `TextEdit` draw emoji in colour from now on.
    Q_INVOKABLE void showEmojiIn(QQuickItem* editor) const;

    Q_INVOKABLE QString initialsFor(const QString& name) const;
};

}  // namespace ostrel
