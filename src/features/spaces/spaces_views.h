#pragma once

#include "base/task.h"
#include "core/ports/spaces_port.h"
#include "matrix/ids.h"

namespace ostrel {

View spaceHierarchyScreen(ProviderScope& scope, const matrix::RoomId& space);
/// The chats that no space lists.
View homeRoomsScreen(ProviderScope& scope);

/// Spaces, as earlier features see them through their port.
class SpacesFeaturePort final : public SpacesPort {
public:
    explicit SpacesFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View overview() override;
    Detached showCreateSpaceDialog() override;

private:
    ProviderScope& _scope;
};

}  // namespace ostrel
