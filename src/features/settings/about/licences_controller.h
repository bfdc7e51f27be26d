#pragma once

#include "base/task.h"
#include "features/settings/settings_row.h"

namespace ostrel {

class Overlays;

/// One licence, in paragraphs so that a long one is laid out only as far as it is read.
class LicenceText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList paragraphs MEMBER _paragraphs CONSTANT FINAL)

public:
    explicit LicenceText(const QString& text) : _paragraphs(text.split("\n\n", Qt::SkipEmptyParts)) {}

private:
    QStringList _paragraphs;
};

/// Lists the licences of all that Ostrel ships: one per text file in `folders`, under the file's name.
class LicencesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString version MEMBER _version CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* works READ works CONSTANT FINAL)

public:
    LicencesController(const QStringList& folders, QString version, Overlays& overlays);

    QAbstractListModel* works() { return &_works; }
    Q_INVOKABLE Detached show(QString id);

private:
    QString _version;
    Overlays& _overlays;
    SettingsRows _works;
};

}  // namespace ostrel
