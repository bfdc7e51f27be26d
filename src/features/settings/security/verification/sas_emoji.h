#pragma once

#include <QQmlEngine>

namespace ostrel {

/// One of the 64 emoji that the protocol gives for comparing; its name is English.
struct SasEmoji {
    Q_GADGET
    QML_VALUE_TYPE(sasEmoji)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    QString symbol;
    QString name;

    static SasEmoji at(int position);
};

}  // namespace ostrel
