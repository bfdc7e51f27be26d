/*
 * Rebuilds the view of a message only when an event behind it was replaced, added or dropped, by
 * comparing the events gathered now with those stored beside the view.
 */
#include "features/chat/base/message_view_cache.h"

#include "features/chat/base/timeline_adapter.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

/// The message, what relates to it and what it quotes, each with the member state of its sender.
std::vector<EventPtr> viewDependencies(const EventPtr& message, const Timeline& timeline) {
    static const QString memberType = event_type::kMember;
    std::vector<EventPtr> dependencies;
    const auto add = [&](const EventPtr& event) {
        dependencies.push_back(event);
        dependencies.push_back(timeline.room()->state(memberType, event->sender.toString()));
    };
    add(message);
    for (const EventPtr& related : timeline.related(message->id)) add(related);
    if (const EventPtr quoted = timeline.find(message->inReplyTo())) add(quoted);
    return dependencies;
}

}  // namespace

MessageView MessageViewCache::viewOf(const EventPtr& event, const Timeline& timeline) {
    auto dependencies = viewDependencies(event, timeline);
    // A new reaction lengthens the list and a renamed sender puts another state event into it;
    // either makes the comparison fail.
    if (const Memo* memo = _memos.object(event->id); memo && memo->dependencies == dependencies)
        return memo->value;
    MessageView view = messageViewFor(event, timeline);
    // The cache owns the memo and may delete it on eviction, so the local copy is returned.
    _memos.insert(event->id, new Memo{std::move(dependencies), view});
    return view;
}

}  // namespace ostrel
