/*
 * Declares the log page's controller and the value type of its rows. QML reads title, subtitle,
 * icon and error flag from a row, while the key stays on the C++ side; hasGroups follows the
 * changed signal.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "core/l10n/catalogue.h"
#include "features/feedback/protokoll.h"

namespace ostrel {

class NutzerAnalyse;
class Overlays;

/// One row of the log viewer.
struct ProtokollZeilenAnsicht {
    Q_GADGET
    QML_VALUE_TYPE(protokollZeile)
    Q_PROPERTY(QString titel MEMBER titel CONSTANT)
    Q_PROPERTY(QString untertitel MEMBER untertitel CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(bool istFehler MEMBER istFehler CONSTANT)

public:
    // Built from kind, area, status and label but not from count or times, so a group keeps its
    // key when another failure joins it.
    QString schluessel;
    QString titel;
    QString untertitel;
    QString iconName;
    bool istFehler = false;

    const QString& key() const { return schluessel; }
    bool operator==(const ProtokollZeilenAnsicht&) const = default;
};

ProtokollZeilenAnsicht zeilenAnsicht(const ProtokollGruppe& gruppe, Strings strings);

/// The page "Log": the usage log's failures, grouped and counted, live.
class ProtokollAnsichtController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY changed FINAL)

public:
    // Both are held by reference and must outlive the controller.
    ProtokollAnsichtController(NutzerAnalyse& analyse, Overlays& overlays);

    // The model object stays the same for the controller's lifetime and only its rows change,
    // hence CONSTANT.
    QAbstractListModel* rows() { return &_rows; }
    bool hasGroups() const { return !_gruppen.empty(); }

    /// Puts the redacted groups on the clipboard.
    Q_INVOKABLE void copy();

signals:
    void changed();

private:
    void refresh();

    NutzerAnalyse& _analyse;
    Overlays& _overlays;
    std::vector<ProtokollGruppe> _gruppen;
    KeyedListModel<ProtokollZeilenAnsicht> _rows;
};

}  // namespace ostrel
