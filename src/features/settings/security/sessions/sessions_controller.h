/*
 * Offers two list models of `SessionRow`, this session and the others, and the actions on them.
 * Both are filled by `list` from the fetched devices in `Services`.
 */
#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/settings/data/fetched.h"
#include "features/settings/security/reauth/reauth.h"
#include "features/settings/security/sessions/session_row.h"

namespace ostrel {

/// The account's sessions, which the user can rename, verify and sign out.
class SessionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* current READ current CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* others READ others CONSTANT FINAL)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(bool hasEncryption READ hasEncryption NOTIFY changed FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)

public:
    struct Services {
        matrix::Client& client;
        // Shared, so the controller keeps the devices alive; the references beside it must outlive
        // the controller.
        std::shared_ptr<Fetched<QList<matrix::Device>>> devices;
        Overlays& overlays;
        Reauth& reauth;
    };

    explicit SessionsController(Services services);

    /// This session, if the server lists it.
    QAbstractListModel* current() { return &_current; }
    QAbstractListModel* others() { return &_others; }
    // True as soon as there is a value, even an empty list.
    bool isLoaded() const { return _services.devices->value().has_value(); }
    QString error() const;
    bool hasEncryption() const;

    // Does not touch the rows; they follow when the fetched devices report a change.
    Q_INVOKABLE void refresh() { _services.devices->invalidate(); }
    Q_INVOKABLE Detached openSheet(QString deviceId);
    Q_INVOKABLE Detached signOutOthers();

signals:
    void changed();

private:
    // The texts for one sign-out, made together in one language, so that `signOut` need not know
    // whether it concerns one session or several.
    struct SignOutTexts {
        QString question;
        QString warning;
        QString confirmLabel;
        QString passwordMessage;
        QString success;
    };

    void list();
    Task<> rename(matrix::Device device);
    Task<> verify(QString deviceId);
    Task<> signOutOne(matrix::Device device);
    /// `texts` in the window's language.
    Task<> signOut(std::function<SignOutTexts(Strings)> texts, Reauth::Request request);
    void setBusy(bool busy);

    Services _services;
    KeyedListModel<SessionRow> _current;
    KeyedListModel<SessionRow> _others;
    // Set while a rename or sign-out request runs; `openSheet` and `signOutOthers` then return
    // without doing anything.
    bool _busy = false;
};

}  // namespace ostrel
