/*
 * Brings the message statistics to QML as finished texts, bars and flags. The plain getters read
 * one cached `InsightsAnsicht`, while `hatDaten` asks the statistics controller directly. The
 * three distributions are list models owned by the controller, so QML keeps the same model objects
 * while their rows change. The single signal `changed` announces the non-constant properties
 * together, so cached view and models have to be up to date before it is emitted.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "features/insights/kommunikations_frage_controller.h"
#include "features/insights/kommunikations_statistik_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class InsightsAktivController;

/// One bar of a distribution: its label, its count and its length from 0 to 1.
struct InsightsBalken {
    // A value type for QML: delegates can read the three declared properties, while `schluessel`
    // stays out of their reach because it is not one of them.
    Q_GADGET
    QML_VALUE_TYPE(insightsBalken)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString zahl MEMBER zahl CONSTANT)
    Q_PROPERTY(qreal anteil MEMBER anteil CONSTANT)

public:
    // Identifies the bar apart from its label, since labels can repeat, for instance when two
    // rooms have the same display name.
    QString schluessel;
    QString label;
    QString zahl;
    qreal anteil = 0;

    const QString& key() const { return schluessel; }
    // Compares the key and the length as well as the texts, so a bar whose count has moved is
    // unequal to its former self.
    bool operator==(const InsightsBalken&) const = default;
};

/// The texts and bars of the insights screen, from the statistics.
struct InsightsAnsicht {
    QString gesamt;
    QString eigene;
    QString andere;
    /// Of the share bar; none when both parts are 0.
    std::optional<qreal> eigenerAnteil;
    int trendRichtung = 0;  ///< -1, 0 or 1.
    QString trendZeile;
    QString trendProzent;  ///< Empty without a week before.
    std::vector<InsightsBalken> wochentage;
    std::vector<InsightsBalken> tageszeiten;
    // The statistics keep at most `kAktivsteRaeume` rooms, which is 5, so this list is short even
    // for an account with many rooms.
    std::vector<InsightsBalken> raeume;
};

/// `raumName` gives a room's display name, or its id when the account does not know it.
InsightsAnsicht insightsAnsicht(const KommunikationsStatistik& statistik, Strings strings,
                                const std::function<QString(const QString&)>& raumName);

/// "+150 %", "-20 %", "0 %".
QString prozentText(double prozent);

/// The screen "Insights".
class InsightsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool aktiv READ aktiv NOTIFY changed FINAL)
    Q_PROPERTY(bool laedt READ laedt NOTIFY changed FINAL)
    Q_PROPERTY(bool hatDaten READ hatDaten NOTIFY changed FINAL)
    Q_PROPERTY(QString fehler READ fehler NOTIFY changed FINAL)
    Q_PROPERTY(QString gesamt READ gesamt NOTIFY changed FINAL)
    Q_PROPERTY(QString eigene READ eigene NOTIFY changed FINAL)
    Q_PROPERTY(QString andere READ andere NOTIFY changed FINAL)
    Q_PROPERTY(bool hatAnteil READ hatAnteil NOTIFY changed FINAL)
    Q_PROPERTY(qreal eigenerAnteil READ eigenerAnteil NOTIFY changed FINAL)
    Q_PROPERTY(int trendRichtung READ trendRichtung NOTIFY changed FINAL)
    Q_PROPERTY(QString trendZeile READ trendZeile NOTIFY changed FINAL)
    Q_PROPERTY(QString trendProzent READ trendProzent NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* wochentage READ wochentage CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* tageszeiten READ tageszeiten CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* raeume READ raeume CONSTANT FINAL)
    Q_PROPERTY(bool hatRaeume READ hatRaeume NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::KommunikationsFrageController* frage READ frage CONSTANT FINAL)

public:
    /// `frage` becomes a child.
    InsightsController(InsightsAktivController& aktiv, KommunikationsStatistikController& statistik,
                       matrix::Client& client, KommunikationsFrageController* frage);

    bool aktiv() const;
    bool laedt() const;
    // Asked live, not taken from `_ansicht`: it is false while a computation runs and after one
    // has failed.
    bool hatDaten() const { return _statistik.stand() == KommunikationsStatistikController::Stand::daten; }
    QString fehler() const;
    const QString& gesamt() const { return _ansicht.gesamt; }
    const QString& eigene() const { return _ansicht.eigene; }
    const QString& andere() const { return _ansicht.andere; }
    bool hatAnteil() const { return _ansicht.eigenerAnteil.has_value(); }
    // Gives 0 both for a real share of 0 and for no share at all; `hatAnteil` tells the two apart.
    qreal eigenerAnteil() const { return _ansicht.eigenerAnteil.value_or(0); }
    int trendRichtung() const { return _ansicht.trendRichtung; }
    const QString& trendZeile() const { return _ansicht.trendZeile; }
    const QString& trendProzent() const { return _ansicht.trendProzent; }
    // Points to a member, so it is valid only as long as this controller. The property can be
    // CONSTANT because the object stays the same and changed rows are reported by the model
    // itself.
    QAbstractListModel* wochentage() { return &_wochentage; }
    QAbstractListModel* tageszeiten() { return &_tageszeiten; }
    QAbstractListModel* raeume() { return &_raeume; }
    // Looks at the cached view, not at the model `_raeume`, so both need the same rows when
    // `changed` goes out.
    bool hatRaeume() const { return !_ansicht.raeume.empty(); }
    KommunikationsFrageController* frage() const { return _frage; }

    Q_INVOKABLE void setAktiv(bool aktiv);
    // Returns `Detached` so that QML can start it without waiting; the outcome shows through the
    // properties.
    Q_INVOKABLE Detached berechnen();

signals:
    void changed();

private:
    void aktualisieren();

    // Held by reference, as are the next two: whoever builds the controller must keep these
    // objects alive longer than it.
    InsightsAktivController& _aktiv;
    KommunikationsStatistikController& _statistik;
    matrix::Client& _client;
    KommunikationsFrageController* _frage;
    bool _warAktiv;
    InsightsAnsicht _ansicht;
    KeyedListModel<InsightsBalken> _wochentage;
    KeyedListModel<InsightsBalken> _tageszeiten;
    KeyedListModel<InsightsBalken> _raeume;
};

}  // namespace ostrel
