#pragma once

#include <QSet>

#include "core/bridges/bridge_directory.h"
#include "features/rooms/cards/card_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class NewChatPrefsController;

/// The network that has just been connected, for the ten minutes in which its chats arrive.
class BridgeArrivalController : public Observable<std::optional<BridgeNetwork>> {
public:
    explicit BridgeArrivalController(Clock& clock) : _timer(clock) {}

    void start(BridgeNetwork network);
    void dismiss();

private:
    Timer _timer;
};

extern const Provider<BridgeArrivalController> bridgeArrivalProvider;

/// The chats that are bridged to the network, and the invitations from its bot.
int bridgedChatCount(const QList<matrix::Room*>& rooms, BridgeNetwork network,
                     const BridgeDirectory& directory);

/// Counts the chats of a newly connected network as they come in.
class BridgeArrivalCard final : public CardController {
public:
    BridgeArrivalCard(BridgeArrivalController& arrival, const Observable<BridgeDirectory>& directory,
                      matrix::Client& client);

    void dismiss() override { _arrival.dismiss(); }

private:
    CardContent describe() const override;

    BridgeArrivalController& _arrival;
    const Observable<BridgeDirectory>& _directory;
    matrix::Client& _client;
};

/// Accepts invitations from the bridge bots of the user's own server, each at most once per run.
class BridgeAutoJoin : public QObject {
public:
    BridgeAutoJoin(ActiveClient& active, const Observable<BridgeDirectory>& directory,
                   NewChatPrefsController& prefs);

private:
    void considerAll();
    void consider(matrix::Room* room);
    Task<> join(matrix::Room& room);

    ActiveClient& _active;
    const Observable<BridgeDirectory>& _directory;
    NewChatPrefsController& _prefs;
    QSet<QString> _autoJoining;
};

extern const Provider<BridgeAutoJoin> bridgeAutoJoinProvider;

}  // namespace ostrel
