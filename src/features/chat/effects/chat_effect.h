#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>
#include <QStringList>

namespace ostrel {

/// A short animation over the whole timeline that some messages set off.
enum class ChatEffect { confetti, fireworks, snowfall, hearts, rainfall, spaceInvaders };

/// By the message's type, else by an emoji in a text or an emote, else by a greeting in it.
std::optional<ChatEffect> chatEffectFor(const QString& body, const QString& messageType);

bool isFreshForEffect(const QDateTime& sentAt, const QDateTime& now);

std::chrono::milliseconds durationOf(ChatEffect effect);

/// The latest messages for which something has happened that is to happen only once.
class SeenOnce {
public:
    static constexpr qsizetype kCapacity = 400;

    bool contains(const QString& id) const { return _ids.contains(id); }
    /// False when `id` has been claimed before.
    bool claim(const QString& id);

private:
    QStringList _ids;
};

/// Shared by all chats and accounts, for as long as the program runs.
SeenOnce& playedEffects();
SeenOnce& playedArrivals();

}  // namespace ostrel
