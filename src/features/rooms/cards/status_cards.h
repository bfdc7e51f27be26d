#pragma once

#include "core/l10n/catalogue.h"
#include "features/rooms/cards/card_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class CatchUpController;
class Clock;
class NotificationService;
class Router;
struct CatchUpState;

CardContent catchUpCardFor(const CatchUpState& state, const QDateTime& now, Strings strings);

/// Reports what arrives after an absence.
class CatchUpCard final : public CardController {
public:
    CatchUpCard(CatchUpController& catchUp, Clock& clock);

    void act() override;
    void dismiss() override;

private:
    CardContent describe() const override;

    CatchUpController& _catchUp;
    Clock& _clock;
};

/// Asks to turn notifications on, until the user has decided either way.
class NotificationsNudge final : public CardController {
public:
    NotificationsNudge(NotificationService& notifications, matrix::Client& client, Router& router);

    void act() override;
    void dismiss() override;

private:
    CardContent describe() const override;

    NotificationService& _notifications;
    matrix::Client& _client;
    Router& _router;
};

}  // namespace ostrel
