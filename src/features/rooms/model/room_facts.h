#pragma once

#include <memory>

#include "core/bridges/bridge_network.h"
#include "features/rooms/model/chat_candidate.h"
#include "matrix/rooms/member.h"

namespace ostrel {

/// What decides where a room stands in the list, as of its last change.
struct RoomFacts {
    ChatCandidate chat;
    QString sortName;  ///< The name in lower case.
    matrix::Membership membership = matrix::Membership::join;
    bool isArchived = false;
    int unreadCount = 0;
    std::optional<BridgeNetwork> network;
    QList<matrix::RoomId> children;  ///< Of a space.

    const matrix::RoomId& id() const { return chat.roomId; }
    bool isLeft() const { return membership == matrix::Membership::leave; }
    bool isInvite() const { return membership == matrix::Membership::invite; }
    bool isJoinedSpace() const { return chat.isSpace && membership == matrix::Membership::join; }
};

/// Shared and immutable: every change of a room makes new facts.
using RoomFactsPtr = std::shared_ptr<const RoomFacts>;

RoomFactsPtr factsOf(const matrix::Room& room);

bool isVoiceChannel(const matrix::Room& room);

}  // namespace ostrel
