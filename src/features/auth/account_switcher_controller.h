/*
 * Declares the row type and the controller behind the account sheet, both usable from QML. The
 * view reads the rows through one list model and calls `select`, `add` or `openSettings`; `busy`
 * tells it when an account change is under way. The services are held by reference and must
 * outlive the controller.
 */
#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class AccountsController;
class Overlays;
class Router;

struct AccountRow {
    Q_GADGET
    QML_VALUE_TYPE(accountRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString host MEMBER host)
    Q_PROPERTY(bool isActive MEMBER isActive)

public:
    QString name;
    QString title;
    QString host;
    bool isActive = false;

    // The slot name identifies a row, since the title changes once the user ID is known.
    QString key() const { return name; }
    bool operator==(const AccountRow&) const = default;
};

/// The sheet that lists the signed-in accounts, switches between them and adds one.
class AccountSwitcherController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    AccountSwitcherController(AccountsController& accounts, Router& router, Overlays& overlays);

    // Points at a member, so it is valid only as long as the controller. The model object stays
    // the same while its rows change, which is why the property is CONSTANT.
    QAbstractListModel* accounts() { return &_rows; }
    bool isBusy() const { return _busy; }

    Q_INVOKABLE void select(const QString& name);
    Q_INVOKABLE void add();
    Q_INVOKABLE void openSettings();

signals:
    void busyChanged();

private:
    void refresh();
    Detached change(Task<> action);
    void setBusy(bool busy);

    AccountsController& _accounts;
    Router& _router;
    Overlays& _overlays;
    KeyedListModel<AccountRow> _rows;
    bool _busy = false;
};

}  // namespace ostrel
