/*
 * Sorts a room's messages into media, files and links, and renews these lists while older history
 * is paged in. `RoomFilesController` opens a timeline and loads it page by page; after each page
 * `collect` goes through all events again, in slices between which the event loop runs. What one
 * event gives is remembered in a cache shared by all collections, so a repeated pass is mostly
 * lookups. Two counters drop late results: `_generation` those begun before a `stop`,
 * `_collection` those of a pass that a newer one replaced. `RoomMedia` loads once and lists only
 * images and videos.
 */
#include "features/room_details/files/room_files.h"

#include <cstdint>

#include <QCoreApplication>
#include <QFileInfo>

#include "base/async.h"
#include "base/json_number.h"
#include "core/matrix/active_client.h"
#include "core/matrix/message_content.h"
#include "features/chat/bubbles/html/web_links.h"
#include "features/room_details/files/event_cache.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/message_body.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {
namespace {

/// What a message's links are without the message itself, so that an entry never keeps its key alive.
struct CachedLink {
    QString url;
    std::optional<QString> title;
    QString text;
};

/// The list that a displayed message belongs in.
enum class FileList : std::uint8_t { none, media, files };

/// What one displayed message contributes.
struct SortedMessage {
    FileList list = FileList::none;
    QList<CachedLink> links;
};

/// What the collection makes of an event as sent.
enum class EventKind : std::uint8_t {
    other,    ///< Not a message: not counted.
    skipped,  ///< A deleted message or an edit: counted, and in no list.
    message,
};

/// The links of a message, and the version of it that was sorted when that is not the message as sent.
struct SortedDetail {
    /// Null when the message was sorted as sent.
    const matrix::Event* displayed = nullptr;
    // Compared beside the address, which a new event may get once the old one is gone. The control
    // block cannot be reused while this pointer holds it, and being weak it does not keep the
    // event itself alive.
    std::weak_ptr<const matrix::Event> displayedOwner;
    QList<CachedLink> links;
};

/// How one event is sorted. The kind is of the event as sent; the list and links of the version that it
/// was displayed as, found again while the timeline displays that same version.
struct SortedEvent {
    EventKind kind = EventKind::other;
    /// Whether `list` and `detail` hold anything: not before a message is sorted, nor when that failed.
    bool isSorted = false;
    FileList list = FileList::none;
    /// Null for a message without links that was sorted as sent, most messages.
    std::unique_ptr<const SortedDetail> detail;

    // False when a message sorted as sent is now displayed in another version, as `detail` is then
    // null or names no version, and false on the way back, as `detail->displayed` is then set.
    bool isSortedAs(const matrix::EventPtr& sent, const matrix::EventPtr& displayed) const {
        if (!isSorted) return false;
        if (displayed == sent) return !detail || !detail->displayed;
        return detail && detail->displayed == displayed.get() &&
               !detail->displayedOwner.owner_before(displayed) &&
               !displayed.owner_before(detail->displayedOwner);
    }

    const QList<CachedLink>& links() const {
        // Static because a reference is returned, and without `detail` there is no list to refer
        // to.
        static const QList<CachedLink> kNone;
        return detail ? detail->links : kNone;
    }
};

/// Each event's sorting, found once per event object and forgotten with it.
using LinkCache = EventCache<SortedEvent>;

// The cache has no lock, so whatever reaches `sortInto` must run on one thread.
LinkCache& linkCache() {
    static LinkCache cache;
    return cache;
}

// Looks for parts of the long office type names: `application/vnd.oasis.opendocument.text` matches
// by `opendocument`. The comparison minds case, so `mime` must come in lower case.
bool isDocumentMime(const QString& mime) {
    static const QStringList kParts{"officedocument", "opendocument", "msword", "ms-excel", "ms-powerpoint"};
    return mime.startsWith(u"text/") || mime == u"application/rtf" ||
           std::ranges::any_of(kParts, [&](const QString& part) { return mime.contains(part); });
}

// Cuts off the path in either notation before it looks for the dot: `C:\docs\Plan.v2.PDF` becomes
// `Plan.v2.PDF`, whose last dot is at 7, and gives `.pdf`. A name that only begins with a dot,
// such as `.profile`, has its dot at 0 and no extension.
QString extensionOf(const QString& fileName) {
    const QString segment = fileName.section(u'/', -1).section(u'\\', -1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    return dot > 0 ? segment.mid(dot).toLower() : QString();
}

}  // namespace

// The first match wins, so the order of the checks matters: `notes.txt` sent as `audio/mpeg` is
// audio, but a name that ends in `.pdf` is a PDF whatever its type says.
FileCategory fileCategoryFor(const QString& mimeType, const QString& messageType, const QString& fileName) {
    static const QStringList kDocuments{".doc",   ".docx", ".odt",  ".rtf", ".txt", ".md",
                                        ".pages", ".xls",  ".xlsx", ".ods", ".csv", ".numbers",
                                        ".ppt",   ".pptx", ".odp",  ".key"};
    const QString ext = extensionOf(fileName);
    if (mimeType == u"application/pdf" || ext == u".pdf") return FileCategory::pdf;
    if (messageType == u"m.audio" || mimeType.startsWith(u"audio/")) return FileCategory::audio;
    if (isDocumentMime(mimeType) || (!ext.isEmpty() && kDocuments.contains(ext)))
        return FileCategory::document;
    return FileCategory::other;
}

FileCategory fileCategoryOf(const matrix::Event& event) {
    return fileCategoryFor(attachmentMimeOf(event), event.content["msgtype"].toString(),
                           attachmentNameOf(event));
}

// In Matrix, `body` is a caption when `filename` is there too, so it serves as the name only
// without one. Empty when both are blank.
QString attachmentNameOf(const matrix::Event& event) {
    const QString fileName = event.content["filename"].toString().trimmed();
    return !fileName.isEmpty() ? fileName : event.content["body"].toString().trimmed();
}

QString attachmentMimeOf(const matrix::Event& event) {
    return event.content["info"]["mimetype"].toString().toLower();
}

std::optional<qint64> attachmentSizeOf(const matrix::Event& event) {
    return wholeNumberOf(event.content["info"]["size"]);
}

// Gives all events of a month the same value, so that they can be grouped by comparing it. The
// change to local time comes first: 31 March 23:30 UTC is 1 April 01:30 at UTC+2, and so gives 1
// April 00:00.
QDateTime monthOf(const matrix::Event& event) {
    const QDate date = event.time().toLocalTime().date();
    return QDateTime(QDate(date.year(), date.month(), 1), QTime(0, 0));
}

std::optional<QString> previewTitle(JsonView previews, const QString& url) {
    if (!previews.isArray()) return std::nullopt;
    // A sole preview is taken without a look at its `matched_url`; among several, only one with
    // exactly this address counts. Malformed elements count towards the size as well.
    const bool isOnly = previews.size() == 1;
    for (const JsonView preview : previews.elements()) {
        if (!preview.isObject() || !preview["og:title"].isString()) continue;
        const QString title = preview["og:title"].toString().trimmed();
        if (title.isEmpty()) continue;
        if (isOnly || (preview["matched_url"].isString() && preview["matched_url"].toString() == url))
            return title;
    }
    return std::nullopt;
}

namespace {

QList<CachedLink> findLinks(const matrix::Event& displayed) {
    const JsonView content = displayed.content;
    std::optional<QString> html;
    if (content["format"].toString() == u"org.matrix.custom.html" &&
        !content["formatted_body"].toString().trimmed().isEmpty())
        html = matrix::stripReplyFallback(content["formatted_body"].toString());
    const QString text = messageTextOf(displayed);
    QList<CachedLink> links;
    // Each link carries the text of the whole message, so a message with three links gives three
    // entries with the same text.
    for (const QString& url : messageWebLinks(text, html))
        links.append({url, previewTitle(content["com.rudivu.linkpreviews"], url), text});
    return links;
}

// Links are looked for in messages of every type, also in those that join no list. An audio
// message with a value under the voice key is one of these.
SortedMessage sortMessage(const matrix::Event& displayed) {
    const QString type = displayed.content["msgtype"].toString();
    SortedMessage sorted{.links = findLinks(displayed)};
    if (type == u"m.image" || type == u"m.video")
        sorted.list = FileList::media;
    else if (type == u"m.file" ||
             (type == u"m.audio" && displayed.content["org.matrix.msc3245.voice"].isNull()))
        sorted.list = FileList::files;
    return sorted;
}

// Judged by the event as sent. An edit gets no place of its own, as `sortInto` sorts each message
// by the version that the timeline displays.
EventKind kindOf(const matrix::Event& sent) {
    if (sent.type != u"m.room.message") return EventKind::other;
    if (sent.isRedacted() || sent.relationType() == u"m.replace") return EventKind::skipped;
    return EventKind::message;
}

// Sets the kind without a check, so only events that `kindOf` calls a message may come here.
// `detail` is allocated only when there are links or another version to remember, which spares it
// for most messages.
SortedEvent sortedAs(const matrix::EventPtr& sent, const matrix::EventPtr& displayed) {
    SortedMessage message = sortMessage(*displayed);
    SortedEvent sorted{.kind = EventKind::message, .isSorted = true, .list = message.list};
    if (displayed != sent || !message.links.isEmpty()) {
        const bool isSent = displayed == sent;
        sorted.detail = std::make_unique<const SortedDetail>(
            SortedDetail{.displayed = isSent ? nullptr : displayed.get(),
                         .displayedOwner = isSent ? std::weak_ptr<const matrix::Event>() : displayed,
                         .links = std::move(message.links)});
    }
    return sorted;
}

QList<RoomLink> withEvent(const QList<CachedLink>& links, const matrix::EventPtr& sent) {
    QList<RoomLink> result;
    result.reserve(links.size());
    for (const CachedLink& link : links) result.append({link.url, sent, link.title, link.text});
    return result;
}

}  // namespace

// Reads the links anew, past the cache. They point to the event as sent, even when `displayed` is
// an edited version of it.
QList<RoomLink> linksOf(const matrix::EventPtr& sent, const matrix::Event& displayed) {
    return withEvent(findLinks(displayed), sent);
}

namespace {

/// Sorts one event into `files`; a message that cannot be read is left out.
void sortInto(RoomFiles& files, const matrix::EventPtr& event, const matrix::Timeline* timeline) {
    LinkCache& cache = linkCache();
    // Points into the cache's vector, which a `put` of a new event may move. It must therefore be
    // looked up for each event and taken anew from each `put`.
    const SortedEvent* sorted = cache.find(event);
    // Only the kind is stored at first. If sorting throws below, the entry stays unsorted, and the
    // next collection counts the message and tries it again.
    if (!sorted) sorted = &cache.put(event, SortedEvent{.kind = kindOf(*event)});
    if (sorted->kind == EventKind::other) return;
    ++files.scannedMessages;
    if (sorted->kind == EventKind::skipped) return;
    try {
        // Copying the event would write to its reference count, a line of memory more per message.
        const matrix::EventPtr edited = timeline ? timeline->displayEvent(event) : nullptr;
        const matrix::EventPtr& displayed = timeline ? edited : event;
        // A message that was edited since the last pass is sorted again here, and the result
        // replaces its entry.
        if (!sorted->isSortedAs(event, displayed)) sorted = &cache.put(event, sortedAs(event, displayed));
        if (sorted->list == FileList::media)
            files.media.append(event);
        else if (sorted->list == FileList::files)
            files.files.append(event);
        for (const CachedLink& link : sorted->links())
            files.links.append({link.url, event, link.title, link.text});
    } catch (const std::exception&) {
        // It was looked at all the same.
    }
}

}  // namespace

// Goes through all events in one go and keeps their order in each list. `complete` and `error` are
// only passed on.
RoomFiles collectRoomFiles(const QList<matrix::EventPtr>& events, bool complete, std::exception_ptr error,
                           const matrix::Timeline* timeline) {
    RoomFiles files{.complete = complete, .error = std::move(error)};
    for (const matrix::EventPtr& event : events) sortInto(files, event, timeline);
    return files;
}

// The arguments are taken by value because the coroutine outlives the call's temporaries while it
// waits. When stopped, or when the timeline goes away, it returns the part sorted so far, which
// the caller has to discard.
Task<RoomFiles> collectRoomFilesInSlices(QList<matrix::EventPtr> events, bool complete,
                                         std::exception_ptr error, QPointer<const matrix::Timeline> timeline,
                                         std::stop_token stop) {
    // Reading the clock costs more than sorting a message, so it is read every so many.
    constexpr qsizetype kEventsBetweenClocks = 256;
    // Tells a timeline that was never given, where events are sorted as sent, from one that was
    // destroyed during a wait.
    const bool hasTimeline = !timeline.isNull();
    RoomFiles files{.complete = complete, .error = std::move(error)};
    auto sliceStart = std::chrono::steady_clock::now();
    for (qsizetype next = 0; next < events.size(); ++next) {
        // Looks at 0, 256, 512 and so on, so a stop request is noticed after at most 256 further
        // events.
        if (next % kEventsBetweenClocks == 0) {
            if (stop.stop_requested()) co_return files;
            if (std::chrono::steady_clock::now() - sliceStart >= kCollectSlice) {
                co_await nextTurn();
                // Other code ran during the wait, so the timeline must be checked again before it
                // is asked for displayed versions.
                if ((hasTimeline && !timeline) || stop.stop_requested()) co_return files;
                // Started anew after the wait, so that time spent by others does not use up the
                // next slice.
                sliceStart = std::chrono::steady_clock::now();
            }
        }
        sortInto(files, events[next], timeline.get());
    }
    co_return files;
}

RoomFilesController::RoomFilesController(matrix::Client& client, matrix::RoomId room)
    : _client(client), _room(std::move(room)) {
    _collectTimer.setSingleShot(true);
    _collectTimer.setInterval(kCollectDelayMs);
    connect(&_collectTimer, &QTimer::timeout, this, &RoomFilesController::collect);
    const int generation = ++_generation;
    matrix::Room* known = _client.rooms().find(_room);
    if (!known) {
        _state = RoomFiles::unknownRoom();
        return;
    }
    _state = RoomFiles::opening();
    open(generation).detach();
}

// The clean-up is queued on the application and not on this object, whose destruction would cancel
// the timer. At a delay of zero it runs only after the members are gone.
RoomFilesController::~RoomFilesController() {
    stop();
    // Once the events that this collection held are let go of, their entries need not wait for later
    // collections to sweep them out.
    if (QCoreApplication* application = QCoreApplication::instance())
        QTimer::singleShot(0, application, [] { linkCache().forgetGone(); });
}

// `open`, `pageHistory` and `collect` compare the generation they began with to the current one. A
// pass of an older generation leaves `_isPaging` as it is, so it is cleared here.
void RoomFilesController::stop() {
    ++_generation;
    _collectTimer.stop();
    _timeline.reset();
    _isPaging = false;
}

Task<> RoomFilesController::open(int generation) {
    try {
        matrix::Room* room = _client.rooms().find(_room);
        if (!room) throw std::runtime_error("The room is no longer known");
        std::unique_ptr<matrix::Timeline> timeline = co_await room->openTimeline();
        if (_generation != generation) co_return;
        _timeline = std::move(timeline);
        // Connected before the first `collect`, so that updates during the paging that follows are
        // not missed.
        connect(_timeline.get(), &matrix::Timeline::updated, this, &RoomFilesController::scheduleCollect);
        collect();
        co_await pageHistory(generation);
    } catch (const std::exception&) {
        // Failures of single pages do not arrive here, as `pageHistory` records them itself. What
        // does is mostly a failed opening, shown as empty lists with an error.
        if (_generation != generation) co_return;
        _error = std::current_exception();
        collect();
    }
}

// `_isPaging` lets one pass run at a time, so a `retry` during paging does not load the same
// history beside it.
Task<> RoomFilesController::pageHistory(int generation) {
    if (!_timeline || _isPaging) co_return;
    _isPaging = true;
    while (_generation == generation) {
        if (!_timeline->canLoadMore()) break;
        try {
            co_await _timeline->loadMore(kPageEvents);
            if (_generation == generation) collect();
        } catch (const std::exception&) {
            // The pages loaded before stay in the timeline. The last `collect` below shows them
            // together with the error, and `retry` goes on from there.
            if (_generation == generation) _error = std::current_exception();
            break;
        }
    }
    if (_generation != generation) co_return;
    _isPaging = false;
    collect();
}

void RoomFilesController::scheduleCollect() {
    // Starting a running timer begins its interval again, so a burst of updates leads to one
    // collection after the last of them.
    _collectTimer.start();
}

// Starts a full pass over the events held now and publishes it only if no newer pass and no `stop`
// came in between.
Detached RoomFilesController::collect() {
    const int collection = ++_collection;
    const int generation = _generation;
    const bool complete = _timeline && !_timeline->canLoadMore();
    // Completeness and errors are shown at once, with the old lists, and do not wait for the
    // slices.
    if (_state.complete != complete || _state.error != _error) {
        _state.complete = complete;
        _state.error = _error;
        emit changed();
    }
    const QList<matrix::EventPtr> events = _timeline ? _timeline->events() : QList<matrix::EventPtr>();
    // A collection that went on beside its successors would take a slice of each turn for nothing; many at
    // once would hold the event loop for all their slices in a row.
    _collecting.request_stop();
    // A stop source stays stopped once asked, so the new pass needs a fresh one.
    _collecting = {};
    const QPointer<RoomFilesController> alive(this);
    RoomFiles files =
        co_await collectRoomFilesInSlices(events, complete, _error, _timeline.get(), _collecting.get_token());
    // `alive` is asked first, since the other two conditions read members of this object.
    if (!alive || collection != _collection || generation != _generation) co_return;
    _state = std::move(files);
    emit changed();
}

// Without a timeline the opening itself had not succeeded, so it is tried again; otherwise paging
// resumes in the timeline at hand.
Task<> RoomFilesController::retry() {
    _error = nullptr;
    collect();
    if (_timeline)
        co_await pageHistory(_generation);
    else if (_client.rooms().find(_room))
        co_await open(_generation);
}

// The client's name is in the key only to keep apart the same room under different clients; the
// controller gets just the room.
const KeyedProvider<std::pair<QString, matrix::RoomId>, RoomFilesController> roomFilesProvider(
    [](ProviderScope& scope, const std::pair<QString, matrix::RoomId>& key) {
        return std::make_shared<RoomFilesController>(activeClient(scope), key.second);
    });

std::shared_ptr<RoomFilesController> holdRoomFiles(ProviderScope& scope, const matrix::RoomId& room) {
    return scope.hold(roomFilesProvider, {activeClient(scope).name(), room});
}

bool isMediaEvent(const matrix::Event& event) {
    if (event.type != u"m.room.message" || event.isRedacted()) return false;
    const QString type = event.content["msgtype"].toString();
    return type == u"m.image" || type == u"m.video";
}

RoomMedia::RoomMedia(matrix::Client& client, matrix::RoomId room) : _client(client) {
    load(std::move(room));
}

// An unknown room ends as loaded, empty and not failed; only a timeline that cannot be opened or
// read sets `_hasFailed`.
Detached RoomMedia::load(matrix::RoomId id) {
    matrix::Room* room = _client.rooms().find(id);
    QList<matrix::EventPtr> events;
    if (room) {
        try {
            // The timeline lives only inside this block. The events are shared pointers, so the
            // list copied from it stays valid afterwards.
            const std::unique_ptr<matrix::Timeline> timeline = co_await room->openTimeline();
            if (timeline->canLoadMore()) {
                try {
                    co_await timeline->loadMore(kOlderEvents);
                } catch (const std::exception&) {
                    // What the store and the sync brought is shown all the same.
                }
            }
            events = timeline->events();
        } catch (const std::exception&) {
            _isLoading = false;
            _hasFailed = true;
            emit changed();
            co_return;
        }
    }
    for (const matrix::EventPtr& event : events)
        if (isMediaEvent(*event)) _events.append(event);
    _isLoading = false;
    emit changed();
}

const KeyedProvider<std::pair<QString, matrix::RoomId>, RoomMedia> roomMediaProvider(
    [](ProviderScope& scope, const std::pair<QString, matrix::RoomId>& key) {
        return std::make_shared<RoomMedia>(activeClient(scope), key.second);
    });

std::shared_ptr<RoomMedia> holdRoomMedia(ProviderScope& scope, const matrix::RoomId& room) {
    return scope.hold(roomMediaProvider, {activeClient(scope).name(), room});
}

}  // namespace ostrel
