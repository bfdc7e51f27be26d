/*
 * Declares the call backend that turns an account or room into a lookup, a session or a declining
 * event, with clients and media supplied through functions passed to the constructor.
 */
#pragma once

#include <functional>

#include "base/clock.h"
#include "features/call/controller/call_backend.h"
#include "matrix/forward.h"

namespace ostrel::call {

class FocusDirectory;

/// Calls over MatrixRTC, on the accounts' own clients.
class MatrixCallBackend final : public CallBackend {
public:
    using FindClient = std::function<matrix::Client*(const QString& account)>;
    using MakeMedia = std::function<std::unique_ptr<CallMedia>()>;

    MatrixCallBackend(FindClient findClient, MakeMedia makeMedia, FocusDirectory& directory, Clock& clock);

    Task<std::optional<LivekitFocus>> focusFor(QString account) override;
    bool canJoinCalls(const CallRoom& room) override;
    std::unique_ptr<CallSession> open(const CallRoom& room, const LivekitFocus& focus, bool video) override;
    Task<> decline(CallRoom room, matrix::EventId ring) override;

private:
    // Null when the account has no client or the client does not have the room.
    matrix::Room* find(const CallRoom& room) const;

    FindClient _findClient;
    MakeMedia _makeMedia;
    // Not owned; must outlive the backend and the sessions it opens.
    FocusDirectory& _directory;
    Clock& _clock;
};

}  // namespace ostrel::call
