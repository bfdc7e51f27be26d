#pragma once

#include "core/ports/room_files_port.h"

namespace ostrel {

class ProviderScope;

/// The browser of the room's media, files and links, through its whole history.
View roomFilesScreen(ProviderScope& scope, const matrix::RoomId& room);

/// The rows of a room's details that export its chat.
View chatExportRows(ProviderScope& scope, const matrix::RoomId& room);

/// What the room's details show of its files and of chat export.
class RoomFilesFeaturePort final : public RoomFilesPort {
public:
    explicit RoomFilesFeaturePort(ProviderScope& scope) : _scope(scope) {}

    bool isInstalled() const override { return true; }
    View mediaGrid(const matrix::RoomId& room) override;
    View exportRows(const matrix::RoomId& room) override { return chatExportRows(_scope, room); }
    Task<std::optional<QList<ExportFormat>>> pickExportFormats() override;

private:
    ProviderScope& _scope;
};

}  // namespace ostrel
