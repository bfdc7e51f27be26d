#pragma once

#include <functional>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/people/user_search.h"

namespace ostrel {

class NewChatPrefsController;
class Overlays;
class PeopleSelection;
class Router;

/// The "New chat" screen: a search for people whose tap shows a person's profile, or, while several are
/// selected, picks them for a new group.
class PeopleScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::UserSearchController* search READ search CONSTANT)
    Q_PROPERTY(bool multiSelect READ multiSelect NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* picked READ picked CONSTANT)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)

public:
    struct Services {
        matrix::Client& client;
        Clock& clock;
        Overlays& overlays;
        Router& router;
        NewChatPrefsController& newChatPrefs;
        PeopleSelection& selection;
        std::function<Task<>(matrix::Profile)> showProfile;
    };

    explicit PeopleScreenController(Services services);

    UserSearchController* search() { return &_search; }
    bool multiSelect() const { return _multiSelect; }
    QAbstractListModel* picked() { return &_picked; }
    int pickedCount() const;
    bool creating() const { return _creating; }

    /// Leaving multi-select lets go of the picked people.
    Q_INVOKABLE void toggleMultiSelect();
    Q_INVOKABLE void tap(const QString& userId);
    Q_INVOKABLE void unpick(const QString& userId);
    Q_INVOKABLE Detached createGroup();

signals:
    void changed();

private:
    void showSelection();

    Services _services;
    UserSearchController _search;
    KeyedListModel<PersonRow> _picked;
    bool _multiSelect = false;
    bool _creating = false;
};

}  // namespace ostrel
