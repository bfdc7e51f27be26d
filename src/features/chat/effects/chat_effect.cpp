/*
 * Finds the effect that a message sets off, tells whether the message is recent enough, and
 * remembers which messages have had their turn. One table holds the durations and triggers of all
 * effects, and its order settles which effect wins. The two records of played ids live as long as
 * the program and are separate, so an arrival does not use up an effect.
 */
#include "features/chat/effects/chat_effect.h"

#include <algorithm>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kFreshFor = 5min;

// Trailing lists may be left out, in which case the effect has no such trigger.
struct Definition {
    ChatEffect effect;
    std::chrono::milliseconds duration;
    QString messageType;
    QStringList emoji;
    QStringList phrases;
};

/// In the order of the enumeration, which is also the order in which they are tried.
const Definition kDefinitions[] = {
    {ChatEffect::confetti,
     2600ms,
     "nic.custom.confetti",
     {"🎉", "🎊", "🥳"},
     {"herzlichen glückwunsch", "alles gute zum geburtstag", "happy birthday", "congratulations"}},
    {ChatEffect::fireworks, 2800ms, "nic.custom.fireworks", {"🎆"}, {"frohes neues", "happy new year"}},
    {ChatEffect::snowfall, 3800ms, "io.element.effect.snowfall", {"\u2744", "\U0001F328"}},
    {ChatEffect::hearts, 3000ms, "io.element.effect.hearts", {"💝"}},
    {ChatEffect::rainfall, 2400ms, "io.element.effect.rainfall", {"\U0001F327", "\u26C8", "\U0001F326"}},
    {ChatEffect::spaceInvaders, 3600ms, "io.element.effects.space_invaders", {"👾"}},
};

// The table's order decides, not the position in the text: "🎆🎉" gives confetti. Triggers also
// match inside longer words.
std::optional<ChatEffect> firstFoundIn(const QString& text, QStringList Definition::* triggers) {
    for (const Definition& definition : kDefinitions) {
        const auto occurs = [&](const QString& trigger) { return text.contains(trigger); };
        if (std::ranges::any_of(definition.*triggers, occurs)) return definition.effect;
    }
    return std::nullopt;
}

}  // namespace

// A dedicated message type wins over the content. Emoji are tried in the whole table before any
// phrase, so "happy birthday 💝" gives hearts. The phrases in the table must be lower-case, because
// the body is lowered before the search.
std::optional<ChatEffect> chatEffectFor(const QString& body, const QString& messageType) {
    const auto* byType = std::ranges::find(kDefinitions, messageType, &Definition::messageType);
    if (byType != std::end(kDefinitions)) return byType->effect;
    if (messageType != u"m.text" && messageType != u"m.emote") return std::nullopt;
    const auto byEmoji = firstFoundIn(body, &Definition::emoji);
    return byEmoji ? byEmoji : firstFoundIn(body.toLower(), &Definition::phrases);
}

bool isFreshForEffect(const QDateTime& sentAt, const QDateTime& now) {
    // A timestamp ahead of the clock is accepted within the same five minutes; exactly five
    // minutes is too old.
    return sentAt.isValid() && std::abs(sentAt.msecsTo(now)) < kFreshFor.count();
}

std::chrono::milliseconds durationOf(ChatEffect effect) {
    // The enumerator is the index, so a reordered table would give effects each other's durations.
    return kDefinitions[static_cast<int>(effect)].duration;
}

// Ids are kept in the order of their claims. The 401st drops the oldest, which could then be
// claimed again; a refused claim does not renew an id's place.
bool SeenOnce::claim(const QString& id) {
    if (contains(id)) return false;
    _ids.append(id);
    if (_ids.size() > kCapacity) _ids.removeFirst();
    return true;
}

SeenOnce& playedEffects() {
    static SeenOnce played;
    return played;
}

SeenOnce& playedArrivals() {
    static SeenOnce played;
    return played;
}

}  // namespace ostrel
