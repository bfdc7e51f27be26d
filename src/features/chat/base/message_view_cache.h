#pragma once

#include <vector>

#include <QCache>

#include "features/chat/base/message_view.h"
#include "matrix/forward.h"

namespace ostrel {

/// The views of recently shown messages. Events are immutable, so a view holds for as long as the events from
/// which it was built are still the timeline's; nothing needs to be invalidated.
class MessageViewCache {
public:
    MessageView viewOf(const matrix::EventPtr& event, const matrix::Timeline& timeline);

private:
    static constexpr qsizetype kCapacity = 512;

    struct Memo {
        std::vector<matrix::EventPtr> dependencies;
        MessageView value;
    };

    QCache<matrix::EventId, Memo> _memos{kCapacity};
};

}  // namespace ostrel
