#pragma once

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {
class AccountsController;
class Overlays;
class Router;
}  // namespace ostrel

namespace ostrel::call {

class CallBackend;
class CallController;
class CallPrefsController;

/// What the start of a call needs.
struct CallFlowServices {
    CallController& calls;
    CallBackend& backend;
    AccountsController& accounts;
    CallPrefsController& prefs;
    Overlays& overlays;
    Router& router;
};

/// A room that is always a call.
bool isVoiceChannel(const matrix::Room& room);

/// Opens the screen of the call in the room on top of the current page.
void openCallScreen(Router& router, const matrix::RoomId& room);

/// The one way a call is started: it makes sure that there is a call server and that the user may join calls
/// in the room, offering to open calls to everyone, leaves a running call when asked to, and only then opens
/// the call screen and starts. A view owns one, so that a flow whose view has gone stops at its next step;
/// the start itself, once asked for, goes on.
class CallStartFlow : public QObject {
    Q_OBJECT

public:
    struct Options {
        bool video = false;
        bool micOn = true;
        /// Leave a call that runs in another room first.
        bool replaceActive = false;
    };

    explicit CallStartFlow(CallFlowServices services, QObject* parent = nullptr)
        : QObject(parent), _services(services) {}

    /// `room` belongs to the account named `account`.
    Task<> start(QString account, matrix::RoomId room, Options options);

private:
    matrix::Room* find(const QString& account, const matrix::RoomId& room) const;

    CallFlowServices _services;
};

/// The services of the flow, from the scope.
CallFlowServices callFlowServices(ProviderScope& scope);

}  // namespace ostrel::call
