#pragma once

#include <optional>

#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/account/users.h"

namespace ostrel {

class ActiveClient;

/// The name and picture of the active account's user; none while signed out, loading or unreachable.
class OwnProfile : public Observable<std::optional<matrix::Profile>> {
public:
    explicit OwnProfile(ActiveClient& active);

    /// Fetches the profile again; call it after changing the name or the picture.
    Detached invalidate();

private:
    void restart();

    ActiveClient& _active;
    int _request = 0;
    bool _wasUnreachable = false;
};

extern const Provider<OwnProfile> ownProfileProvider;

}  // namespace ostrel
