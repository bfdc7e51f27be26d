#pragma once

#include <QQmlEngine>

namespace ostrel {

/// How many of `looseCount` extra buttons stand in a bar of `barWidth`; the others go into its menu.
int fittingExtras(qreal barWidth, int looseCount);

/// What a `ComposerBar` asks of C++.
class ComposerExtras : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE int fitting(qreal barWidth, int looseCount) const {
        return fittingExtras(barWidth, looseCount);
    }
};

}  // namespace ostrel
