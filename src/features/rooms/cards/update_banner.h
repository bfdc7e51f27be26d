#pragma once

#include "base/clock.h"
#include "base/observable.h"
#include "base/task.h"
#include "features/rooms/cards/card_controller.h"

namespace ostrel {

class NotificationService;
class ReleaseDownloadAction;
class UpdateController;
class UpdatePrefsController;
enum class Lifecycle;
struct ReleaseInfo;

/// Offers a newer release. While it exists it also paces the automatic checks, and tells a user who is
/// looking elsewhere of each new release once.
class UpdateBanner final : public CardController {
public:
    struct Services {
        UpdateController& updates;
        UpdatePrefsController& prefs;
        ReleaseDownloadAction& download;
        NotificationService& notifications;
        Observable<Lifecycle>& lifecycle;
        Clock& clock;
    };

    explicit UpdateBanner(Services services);

    void act() override;
    void dismiss() override;

private:
    CardContent describe() const override;
    Detached check();
    void followRelease();
    /// Goes on with an installation that waited for the system's permission when Ostrel ended.
    void resumeInstall();
    Detached announce(ReleaseInfo release);

    Services _services;
    std::optional<qint64> _knownBuild;
    bool _resumeChecked = false;
    Timer _hourly;
};

}  // namespace ostrel
