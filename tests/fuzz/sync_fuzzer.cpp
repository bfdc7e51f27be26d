// Each line of an input is the body of one sync response, and the last one answers every request for history.
// They go through a whole client with a store in memory: parsing, storing, rooms, push rules and live
// timelines.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

#include <QCoreApplication>
#include <QLoggingCategory>

#include "base/http_client.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/session/auth.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/message_body.h"
#include "matrix/timeline/timeline.h"

// Comes from the libFuzzer runtime; the custom mutator below falls back on it for plain changes of
// bytes.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace ostrel::matrix {
namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::cerr << "Broken: " << what << '\n';
    std::abort();
}

/// Answers every request with the body that it is pointed at.
class CannedServer final : public HttpClient {
public:
    explicit CannedServer(const QByteArray& body) : _body(body) {}
    Task<HttpResponse> send(HttpRequest) override { co_return HttpResponse{.status = 200, .body = _body}; }

private:
    // A reference, not a copy: check assigns the next response to the same variable, and requests
    // from then on are answered with it. The variable has to outlive the client, so check declares
    // it first.
    const QByteArray& _body;
};

// Runs the event loop until the task is done, sleeping between events. A task that nothing
// completes never returns from here.
template <typename T>
T await(Task<T> task) {
    while (!task.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(task).result();
}

/// A response that is unreadable as a whole is the one failure that input may cause.
void awaitUnlessUnreadable(Task<> task) {
    try {
        await(std::move(task));
    } catch (const BadResponseError&) {
    }
}

// The values are thrown away. What counts is that a room built from arbitrary input can be read
// without a crash or an exception.
void readRoom(const Room& room) {
    (void)std::tuple(room.displayName(), room.avatarUrl(), room.spaceChildren(), room.pinnedEvents(),
                     room.isMarkedUnread(), room.permissions().canBan(), room.receipts().latest(),
                     room.members().known());
}

void checkTimeline(const Timeline& timeline) {
    QSet<EventId> ids;
    // Events run from newest to oldest, so each position must be strictly below the one before: 9,
    // 7, 7 fails at the second 7. Starting from the largest value lets the first event pass.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const EventPtr& event : timeline.events()) {
        require(event->position < std::exchange(previous, event->position), "events are in order");
        ids.insert(event->id);
        plainTextBody(*timeline.displayEvent(event));
        timeline.room()->client().pushRules().evaluate(*event);
    }
    // The set merges equal ids, so it is smaller than the list as soon as one event appears twice.
    require(ids.size() == timeline.events().size(), "no event is doubled");
}

/// What has followed the syncs live is what the store gives to a timeline that is opened afterwards.
void checkAgainstStore(const Timeline& live) {
    const auto stored = await(live.room()->openTimeline());
    // The two timelines may reach back to different depths. Both start at the newest event, so
    // equal indexes must mean equal events as far as the shorter one goes.
    const qsizetype shared = std::min(live.events().size(), stored->events().size());
    for (qsizetype index = 0; index < shared; ++index) {
        const Event& seen = *live.events()[index];
        const Event& kept = *stored->events()[index];
        require(seen.id == kept.id && seen.isRedacted() == kept.isRedacted(), "memory follows the store");
    }
}

void check(const QByteArrayList& responses) {
    SystemClock clock;
    // This first body answers the login; the loop below then replaces it with the responses of the
    // input.
    QByteArray body = R"({"user_id": "@me:x", "device_id": "D", "access_token": "t"})";
    const auto client =
        await(Client::open({.databasePath = ":memory:",
                            .storeKey = QByteArray(32, 'k'),
                            .makeHttpClient = [&] { return std::make_unique<CannedServer>(body); }},
                           clock));
    // Without background syncs, each response is taken up by the one syncOnce call that follows
    // its assignment.
    client->sync().setBackgroundSync(false);
    await(client->auth().loginWithToken("t"));

    // Declared after the client and so destroyed before it, since a timeline leads back to its
    // room and client.
    std::map<RoomId, std::unique_ptr<Timeline>> timelines;
    for (const QByteArray& response : responses) {
        body = response;
        awaitUnlessUnreadable(client->sync().syncOnce());
        for (Room* room : client->rooms().all() + client->rooms().archive()) {
            readRoom(*room);
            // A timeline is opened when its room first appears and then kept, so that later
            // responses reach it live and the comparison with the store has something to compare.
            if (!timelines.contains(room->id())) timelines[room->id()] = await(room->openTimeline());
        }
    }
    for (const auto& [id, timeline] : timelines) {
        awaitUnlessUnreadable(timeline->loadMore());
        checkTimeline(*timeline);
        checkAgainstStore(*timeline);
    }
}

// Gathers a value and everything nested in it, parents first. The pointers lead into the tree
// itself and hold only until the tree is changed, so a caller may make one change and must not use
// them afterwards.
void collect(boost::json::value& value, std::vector<boost::json::value*>& values) {
    values.push_back(&value);
    if (auto* object = value.if_object()) {
        for (auto& member : *object) collect(member.value(), values);
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) collect(element, values);
    }
}

/// Puts a copy of one value of the input in the place of another, or beside it. Changing bytes at random
/// rarely leaves JSON intact, and so rarely reaches what lies behind the parser.
std::optional<QByteArray> transplant(const QByteArray& input, unsigned seed) {
    // Lines become the elements of one array, so a single parse covers them: {"a":1} and {"b":2}
    // turn into [{"a":1},{"b":2}]. One unreadable line, or a blank one in between, makes the whole
    // parse fail, and the caller falls back to bytes.
    std::optional<Json> lines = Json::tryParse(QByteArray('[' + QByteArray(input).replace('\n', ',') + ']'));
    if (!lines || lines->view().size() == 0) return std::nullopt;

    std::vector<boost::json::value*> values;
    // Starts at the lines and leaves out the array around them, so a transplant never changes the
    // number of responses.
    for (auto& line : lines->raw().as_array()) collect(line, values);
    std::minstd_rand random(seed);
    // A copy, because the place may be the donor itself, or lie inside it or around it.
    boost::json::value donor = *values[random() % values.size()];
    boost::json::value& place = *values[random() % values.size()];
    // An array mostly grows by the donor, in about three of four cases; otherwise the place is
    // overwritten.
    if (place.is_array() && random() % 4 != 0) {
        place.get_array().push_back(std::move(donor));
    } else {
        place = std::move(donor);
    }

    QByteArrayList output;
    for (const JsonView line : lines->view().elements()) output.append(line.serialize());
    return output.join('\n');
}

}  // namespace
}  // namespace ostrel::matrix

#define FUZZER_ENTRY extern "C" __attribute__((visibility("default")))

FUZZER_ENTRY int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static, because the application must live on through all inputs after this function has
    // returned.
    static const QCoreApplication application(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.matrix=false"));
    // An error that lands in the uncaught handler becomes an abort with its message, so that the
    // fuzzer keeps the input that led to it.
    ostrel::setUncaughtHandler([](const std::exception_ptr& error) {
        ostrel::matrix::require(false, qPrintable(ostrel::errorMessage(error)));
    });
    return 0;
}

FUZZER_ENTRY int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Further lines are ignored, which bounds the work per input.
    constexpr qsizetype kMaxResponses = 8;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ostrel::matrix::check(input.trimmed().split('\n').mid(0, kMaxResponses));
    // Work left over from this input must not run into the next one. The pool is drained first,
    // since its threads may still post events, and those are then processed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    return 0;
}

FUZZER_ENTRY std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                                 unsigned seed) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Even seeds try a transplant and odd ones change bytes. The seed also drives the random
    // choices, so a mutation can be repeated.
    const auto mutated = seed % 2 == 0 ? ostrel::matrix::transplant(input.trimmed(), seed) : std::nullopt;
    // The buffer holds maxSize bytes, so a longer result is dropped rather than written.
    if (!mutated || std::size_t(mutated->size()) > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::ranges::copy(*mutated, data);
    return std::size_t(mutated->size());
}
