/*
 * Defines the providers that the port headers declare, each with a factory that builds the port's
 * base class itself. That base answers with inert defaults, so an earlier feature can call a port
 * even where no implementation was installed. Including the headers matters: a const object at
 * namespace scope has internal linkage unless an `extern` declaration came first.
 */
#include "core/ports/ai_port.h"
#include "core/ports/avatar_viewer_port.h"
#include "core/ports/bridge_port.h"
#include "core/ports/call_port.h"
#include "core/ports/emoji_picker_port.h"
#include "core/ports/people_port.h"
#include "core/ports/report_port.h"
#include "core/ports/room_files_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/ports/spaces_port.h"
#include "core/ports/stickers_port.h"
#include "core/ports/transcription_port.h"

namespace ostrel {
namespace {

template <typename Inert>
auto makeInert() {
    // `Inert` must have a default constructor and no pure virtual left, so a new port method needs
    // a default body.
    return [](ProviderScope&) { return std::make_shared<Inert>(); };
}

}  // namespace

const Provider<AiPort> aiPortProvider(makeInert<AiPort>());
const Provider<AvatarViewerPort> avatarViewerPortProvider(makeInert<AvatarViewerPort>());
const Provider<BridgePort> bridgePortProvider(makeInert<BridgePort>());
const Provider<CallPort> callPortProvider(makeInert<CallPort>());
const Provider<EmojiPickerPort> emojiPickerPortProvider(makeInert<EmojiPickerPort>());
const Provider<PeoplePort> peoplePortProvider(makeInert<PeoplePort>());
const Provider<ReportPort> reportPortProvider(makeInert<ReportPort>());
const Provider<RoomFilesPort> roomFilesPortProvider(makeInert<RoomFilesPort>());
const Provider<ScheduledMessagesPort> scheduledMessagesPortProvider(makeInert<ScheduledMessagesPort>());
const Provider<SpacesPort> spacesPortProvider(makeInert<SpacesPort>());
const Provider<StickersPort> stickersPortProvider(makeInert<StickersPort>());
const Provider<TranscriptionPort> transcriptionPortProvider(makeInert<TranscriptionPort>());

}  // namespace ostrel
