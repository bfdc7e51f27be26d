/*
 * Sends a room's messages one at a time in the order they were queued, and shows each as a local
 * echo until the synced event replaces it. Every new message passes through `enqueue` and `start`,
 * which save it, show it and wake `drain`; that loop delivers the first waiting entry, with
 * retries, and marks it sent or failed. The user or a sync can remove an entry at any await, so
 * the coroutines check `isRemoved` after waiting. `_assignedIds` maps transaction ids to the
 * server's event ids and outlives the entries, so later messages can still refer to them.
 */
#include "matrix/timeline/outbox.h"

#include <algorithm>
#include <stop_token>

#include <QUuid>

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/encryption.h"
#include "matrix/log.h"
#include "matrix/media/file_message.h"
#include "matrix/rooms/room.h"
#include "matrix/store/outbox_store.h"
#include "matrix/store/store.h"
#include "matrix/store/stored_room.h"

namespace ostrel::matrix {

namespace {

// Measured from the first failure in a row, not per message; see `deliver`.
constexpr Duration kRetryWindow = 60s;
// Doubles after each failure up to the longest: 0.5, 1, 2, 4, 8, 8 seconds and so on.
constexpr Duration kFirstRetryDelay = 500ms;
constexpr Duration kLongestRetryDelay = 8s;
/// After a restart an older message is shown as failed instead of being sent long after its moment.
constexpr Duration kResumeLimit = 1h;

/// A failed reaction or vote has no row that could offer a retry. It is dropped, and so visibly did not
/// happen.
bool isWorthKeeping(const Event& echo) {
    const QString relation = echo.relationType();
    return relation != relation_type::kAnnotation && relation != relation_type::kReference;
}

}  // namespace

// A message with the state of its sending. It is shared between the list and the coroutines
// working on it, so a removed entry stays valid until the last of them has noticed.
struct Outbox::Entry {
    OutgoingMessage message;
    EventPtr echo;
    /// Of the present try, from `send` or `retry` until it has succeeded or is given up.
    Completer<SendResult> result;
    // Kept so that a `retry` during a running try can wait for the same result instead of starting
    // another.
    std::optional<Task<SendResult>> outcome;
    // The write begun by `start`. It is empty once `deliver` has taken it, which also marks that
    // the entry has had its turn.
    std::optional<Task<std::exception_ptr>> saving;
    std::stop_source stop;
    // Whether the present try followed an earlier one that had already been shown.
    bool wasRetried = false;
    bool isRemoved = false;
};

QString newTransactionId() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

Encryption& requireEncryption(const Room& room) {
    Encryption* encryption = room.client().encryption();
    if (!encryption) throw Error(QStringLiteral("This room is encrypted, and this session cannot encrypt."));
    return *encryption;
}

Task<WireEvent> prepareForWire(Room& room, QString type, Json content) {
    // A reaction is nothing but its relation, which is never encrypted.
    const bool isBareReaction =
        type == event_type::kReaction && content.view().size() == 1 && content["m.relates_to"].exists();
    // Unencrypted rooms and bare reactions pass through without needing an `Encryption`, so they
    // work in a session that has none.
    if (!room.isEncrypted() || isBareReaction) co_return WireEvent{std::move(type), std::move(content)};

    // Copied before `content` is moved away. It is put back beside the encrypted content, where it
    // can be read without decrypting the event.
    const Json relation = content["m.relates_to"];
    Json encrypted = co_await requireEncryption(room).encrypt(room, std::move(type), std::move(content));
    if (relation.view().isObject()) encrypted.set("m.relates_to", relation);
    co_return WireEvent{event_type::kEncrypted, std::move(encrypted)};
}

Outbox::Outbox(Room& room) : _room(room), _pause(room.client().clock()) {}

Outbox::~Outbox() {
    for (const EntryPtr& entry : _entries) {
        // Aborts a request that is still running for this entry.
        entry->stop.request_stop();
        entry->result = {};  // Cancels its waiters, which hold the entry and would keep each other alive.
    }
}

Task<SendResult> Outbox::send(QString type, Json content, SendOptions options) {
    return enqueue({.transactionId = std::move(options.transactionId),
                    .type = std::move(type),
                    .content = withRelations(std::move(content), options.relations)});
}

Task<SendResult> Outbox::sendMessage(Json content, SendOptions options) {
    return send(event_type::kMessage, std::move(content), std::move(options));
}

Task<SendResult> Outbox::react(const EventId& target, const QString& key) {
    const Json relation =
        Json::object({{"rel_type", QString(relation_type::kAnnotation)}, {"event_id", target}, {"key", key}});
    return send(event_type::kReaction, Json::object({{"m.relates_to", relation}}));
}

Task<SendResult> Outbox::sendFile(OutgoingFile file, SendOptions options) {
    if (file.mimeType.isEmpty()) file.mimeType = guessMimeType(file.name, file.bytes);
    if (file.bytes.isNull()) file.bytes = QByteArray("");  // Null stands for bytes that are in the store.
    Json content = withRelations(fileMessageContent(file), options.relations);
    return enqueue({.transactionId = std::move(options.transactionId),
                    .type = event_type::kMessage,
                    .content = std::move(content),
                    .file = std::move(file)});
}

// Any state is allowed. An id known only from `_assignedIds` yields its event id, and an unknown
// one yields nothing. A sent entry answers at once, a failed one starts again, and one still
// sending shares the outcome of its present try.
Task<SendResult> Outbox::retry(QString transactionId) {
    const EntryPtr entry = find(transactionId);
    if (!entry)
        co_return _assignedIds.contains(transactionId) ? SendResult(_assignedIds.value(transactionId))
                                                       : std::nullopt;
    if (entry->message.status == SendStatus::sent) co_return entry->message.eventId;
    co_return co_await (entry->message.status == SendStatus::failed ? start(entry) : Task(*entry->outcome));
}

Task<> Outbox::discard(QString transactionId) {
    const EntryPtr entry = find(transactionId);
    // Once sent there is nothing left to hold back, so the entry stays until the sync brings its
    // event.
    if (!entry || entry->message.status == SendStatus::sent) co_return;
    entry->stop.request_stop();
    // Done before the store is asked, so the echo vanishes at once and `drain` can go on to the
    // next message.
    remove(entry, std::nullopt);
    co_await store().transact([room = _room.id(), transactionId](Database& database) {
        OutboxStore(database).remove(room, transactionId);
    });
}

QList<EventPtr> Outbox::echoes() const {
    QList<EventPtr> echoes;
    for (const EntryPtr& entry : _entries) echoes.append(entry->echo);
    return echoes;
}

// An echo's id is its transaction id until the server assigns one. Ids without an assigned one,
// among them real event ids, come back unchanged.
EventId Outbox::serverIdOf(const EventId& id) const {
    return _assignedIds.value(id.toString(), id);
}

Task<std::optional<QByteArray>> Outbox::pendingFile(QString transactionId) {
    const EntryPtr entry = find(transactionId);
    if (!entry || !entry->message.file) co_return std::nullopt;
    // Null bytes mean that they have to be read from the store, as for a restored message; an
    // empty file is empty but not null.
    if (!entry->message.file->bytes.isNull()) co_return entry->message.file->bytes;
    co_return co_await store().transact([room = _room.id(), transactionId](Database& database) {
        return OutboxStore(database).fileBytes(room, transactionId);
    });
}

void Outbox::restore(OutgoingMessage message) {
    const Duration age(_room.client().clock().now().toMSecsSinceEpoch() - message.createdAt);
    // A message saved 90 minutes ago comes back as failed, while one saved 59 minutes ago is sent
    // again.
    if (message.status == SendStatus::sending && age > kResumeLimit) message.status = SendStatus::failed;
    // Queued messages may still refer to this one by its transaction id.
    if (message.status == SendStatus::sent) _assignedIds.insert(message.transactionId, message.eventId);

    const EntryPtr entry = _entries.emplaceBack(std::make_shared<Entry>(std::move(message)));
    if (entry->message.status == SendStatus::sending) {
        resume(entry);
    } else {
        show(*entry);
    }
}

Detached Outbox::resume(EntryPtr entry) {
    try {
        // Awaited although the result is not used, because a permanent failure is thrown from here
        // and has to be caught.
        co_await start(entry);
    } catch (const std::exception&) {
        // Nobody waits for it any more; its echo shows the failure.
    }
}

void Outbox::markDelivered(const QString& transactionId, const EventId& id) {
    // Recorded even without an entry, and before `remove` emits, so that a listener can already
    // look up the event id.
    _assignedIds.insert(transactionId, id);
    const EntryPtr entry = find(transactionId);
    if (!entry) return;
    remove(entry, id);
    // A retry may have stored it again after the sync had taken it out.
    if (entry->wasRetried) forgetStored(transactionId);
}

Detached Outbox::forgetStored(QString transactionId) {
    co_await store().transact([room = _room.id(), transactionId](Database& database) {
        OutboxStore(database).remove(room, transactionId);
    });
}

Task<SendResult> Outbox::enqueue(OutgoingMessage message) {
    if (message.transactionId.isEmpty()) message.transactionId = newTransactionId();
    // A transaction id names one message for good. Passing a known one again joins or repeats that
    // message, and the new content is ignored.
    if (find(message.transactionId) || _assignedIds.contains(message.transactionId))
        return retry(message.transactionId);

    message.roomId = _room.id();
    message.createdAt = _room.client().clock().now().toMSecsSinceEpoch();
    return start(_entries.emplaceBack(std::make_shared<Entry>(std::move(message))));
}

Task<SendResult> Outbox::start(EntryPtr entry) {
    // A new entry, or one just restored as sending, has no echo yet; one that failed earlier does.
    entry->wasRetried = entry->echo != nullptr;
    entry->message.status = SendStatus::sending;
    // The completer of the earlier try is already settled, so each try needs a fresh one.
    entry->result = {};
    entry->outcome = entry->result.task();
    // Copied before `show` and `drain`, since a listener of the echo may already discard the
    // message or change the entry.
    Task<SendResult> outcome = *entry->outcome;
    // Stored now, not when its turn comes, so that what waits behind an outage survives a crash too.
    entry->saving = save(entry->message);
    show(*entry);
    drain();
    return outcome;
}

Task<std::exception_ptr> Outbox::save(OutgoingMessage message) {
    try {
        co_await store().transact([message](Database& database) { OutboxStore(database).save(message); });
    } catch (const StoreError&) {
        // Handed back as a value, because it has to wait in `saving` until `deliver` looks at it.
        co_return std::current_exception();
    }
    co_return nullptr;
}

Detached Outbox::drain() {
    // Only one loop may run, or messages would overtake each other. A call during a run can return
    // at once, as the running loop finds the new entry itself.
    if (std::exchange(_draining, true)) co_return;
    const auto isWaiting = [](const EntryPtr& entry) { return entry->message.status == SendStatus::sending; };
    // Searches from the front each time, because the list may change during the await and leave an
    // iterator dangling. A retried message thus goes out before newer ones that still wait.
    for (auto next = std::ranges::find_if(_entries, isWaiting); next != _entries.end();
         next = std::ranges::find_if(_entries, isWaiting)) {
        co_await deliver(*next);
    }
    _failingSince.reset();
    _draining = false;
}

Task<> Outbox::deliver(EntryPtr entry) {
    const Clock& clock = _room.client().clock();
    // A message that could not be saved is not sent: the failure keeps the loop below from
    // starting and leads straight to `markFailed`.
    std::exception_ptr failure = co_await *std::exchange(entry->saving, std::nullopt);

    for (Duration delay = kFirstRetryDelay; !failure; delay = std::min(2 * delay, kLongestRetryDelay)) {
        // `_notBefore` belongs to the whole outbox, so a pause the server asked for over one
        // message also holds back the next.
        if (!entry->isRemoved && clock.elapsed() < _notBefore)
            co_await _pause.wait(_notBefore - clock.elapsed());
        if (entry->isRemoved) co_return;
        try {
            co_await attempt(entry);
            _failingSince.reset();
            co_return;
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        // Recorded even if this message is given up, for the sake of those behind it.
        if (const auto pause = requestedPause(failure)) _notBefore = clock.elapsed() + *pause;
        if (entry->isRemoved || !isTransient(failure)) break;

        // Not reset when a message is given up. In an outage the first message tries for 60 s; the
        // next then fails once, finds the window spent and is given up too, instead of each taking
        // its own 60 s.
        if (!_failingSince) _failingSince = clock.elapsed();
        if (clock.elapsed() - *_failingSince >= kRetryWindow) break;
        // The loop runs only while `failure` is null, so it is cleared for another round.
        failure = nullptr;
        co_await _pause.wait(delay);
    }
    if (!entry->isRemoved) markFailed(entry, failure);
}

Task<> Outbox::attempt(EntryPtr entry) {
    // `upload` clears `message.file` on success, so a retry after a failed send does not upload
    // again.
    if (entry->message.file) co_await upload(entry);
    const OutgoingMessage& message = entry->message;
    // Ids are looked up now rather than when queuing: a reply to a message that was itself still
    // waiting gets the event id assigned meanwhile.
    const WireEvent wire = co_await prepareForWire(_room, message.type, withAssignedIds(message.content));
    // The message may have been discarded during the upload or the encryption, before there was a
    // request to abort.
    if (entry->isRemoved) co_return;

    Api& api = _room.client().api();
    // The transaction id is the same in every try, which lets the server recognise a repeat if
    // only its answer was lost.
    HttpRequest request =
        api.request("PUT", Path("v3/rooms/{}/send/{}/{}", _room.id(), wire.type, message.transactionId), {},
                    wire.content);
    request.abort = entry->stop.get_token();
    const Json answer = co_await api.call(std::move(request));
    co_await markSent(entry, EventId(requiredText(answer, "event_id")));
}

Task<> Outbox::upload(EntryPtr entry) {
    OutgoingMessage& message = entry->message;
    // Works on a copy, so the entry still has its file if the upload fails and is tried again.
    OutgoingFile file = *message.file;
    std::optional<QByteArray> bytes = co_await pendingFile(message.transactionId);
    if (!bytes) throw Error(QStringLiteral("The file is no longer available."));
    file.bytes = std::move(*bytes);

    // The callbacks can outlive the outbox, so they reach it through a pointer that becomes null.
    const QPointer self(this);
    const auto onStage = [self, entry](UploadStage stage) {
        if (self) self->show(*entry, stage);
    };
    const auto onProgress = [self, id = message.transactionId](qint64 sent, qint64 total) {
        if (self) emit self->uploadProgress(id, sent, total);
    };
    message.content =
        co_await uploadFileMessage(_room, std::move(file), message.content, onStage,
                                   {.onProgress = onProgress, .abort = entry->stop.get_token()});
    message.file.reset();
    if (entry->isRemoved) co_return;
    show(*entry);
    // Replaces the saved message with one that has the uploaded content, so that a restart does
    // not upload the file again.
    if (const std::exception_ptr failure = co_await save(message)) std::rethrow_exception(failure);
}

Task<> Outbox::markSent(EntryPtr entry, EventId id) {
    const QString transactionId = entry->message.transactionId;
    // Comes before the check, since the event exists on the server even if the user has just
    // discarded the message.
    _assignedIds.insert(transactionId, id);
    if (entry->isRemoved) co_return;
    entry->message.status = SendStatus::sent;
    entry->message.eventId = id;
    show(*entry);

    bool isSynced = false;
    try {
        isSynced = co_await store().transact([room = _room.id(), transactionId, id](StoreContext& context) {
            // Without a transaction id on it, the sync could not tell that its event was this message.
            const std::optional<StoredRoom> stored = StoredRoom::find(context, room);
            const EventPtr copy = stored ? stored->timeline().find(id) : nullptr;
            // A synced copy without this transaction id cannot be matched to the echo later, so
            // the echo is removed below. If the copy has the id or is not there yet, the entry
            // stays as sent until `markDelivered`.
            const bool isSynced = copy && copy->transactionId() != transactionId;
            OutboxStore outbox(context);
            copy ? outbox.remove(room, transactionId) : outbox.markSent(room, transactionId, id);
            return isSynced;
        });
    } catch (const StoreError& error) {
        // It has arrived all the same, and sending it again after a restart would change nothing.
        qCWarning(matrixLog, "recording a sent message failed (%s)", error.what());
    }
    // Either way the waiting caller gets the event id, as `remove` completes the result too.
    isSynced ? remove(entry, id) : entry->result.complete(id);
}

Detached Outbox::markFailed(EntryPtr entry, std::exception_ptr failure) {
    qCWarning(matrixLog) << "sending failed:" << errorMessage(failure);
    const QString transactionId = entry->message.transactionId;
    entry->message.status = SendStatus::failed;
    // A passing failure ends the try with an empty result; a lasting one reaches the caller as an
    // error.
    isTransient(failure) ? entry->result.complete(std::nullopt) : entry->result.fail(failure);

    const bool keeps = isWorthKeeping(*entry->echo);
    // Started before the echo changes, since a listener may retry at once, and that save must come
    // after this write.
    auto recorded = store().transact([room = _room.id(), transactionId, keeps](Database& database) {
        OutboxStore outbox(database);
        keeps ? outbox.markFailed(room, transactionId) : outbox.remove(room, transactionId);
    });
    keeps ? show(*entry) : remove(entry, std::nullopt);
    try {
        co_await std::move(recorded);
    } catch (const StoreError& error) {
        qCWarning(matrixLog, "recording a failed message failed (%s)", error.what());
    }
}

Outbox::EntryPtr Outbox::find(const QString& transactionId) const {
    const auto found = std::ranges::find(_entries, transactionId,
                                         [](const EntryPtr& entry) { return entry->message.transactionId; });
    return found != _entries.end() ? *found : nullptr;
}

Json Outbox::withAssignedIds(Json content) const {
    // Covers the target of a relation and, below, the message replied to; a threaded reply can
    // have both.
    if (const auto target = content["m.relates_to"]["event_id"].asString()) {
        content.setAt({"m.relates_to", "event_id"}, serverIdOf(EventId(*target)));
    }
    if (const auto quoted = content["m.relates_to"]["m.in_reply_to"]["event_id"].asString()) {
        content.setAt({"m.relates_to", "m.in_reply_to", "event_id"}, serverIdOf(EventId(*quoted)));
    }
    return content;
}

void Outbox::show(Entry& entry, UploadStage stage) {
    // An upload's stage may be reported after the removal and must not bring the echo back.
    if (entry.isRemoved) return;
    const OutgoingMessage& message = entry.message;
    // A new event each time, because the previous one is shared with listeners as const.
    entry.echo = std::make_shared<const Event>(Event{
        .id = message.eventId.isEmpty() ? EventId(message.transactionId) : message.eventId,
        .roomId = _room.id(),
        .sender = _room.client().userId(),
        .type = message.type,
        .originServerTs = message.createdAt,
        .content = withAssignedIds(message.content),
        .unsignedData = Json::object({{"transaction_id", message.transactionId}}),
        .status = message.status,
        .uploadStage = stage,
    });
    // Passes a copy of the pointer, as a listener may cause another `show` that replaces
    // `entry.echo`.
    emit echoChanged(EventPtr(entry.echo));
}

// Takes the entry by value: a reference into `_entries` would dangle after `removeOne`.
// Discarding, delivery and failure can all lead here, and only the first call has an effect.
void Outbox::remove(EntryPtr entry, SendResult result) {
    if (std::exchange(entry->isRemoved, true)) return;
    _entries.removeOne(entry);
    entry->result.complete(std::move(result));
    // Only the message whose turn it is can be pausing.
    if (entry->message.status == SendStatus::sending && !entry->saving) _pause.end();
    emit echoRemoved(entry->message.transactionId);
}

Store& Outbox::store() const {
    return _room.client().store();
}

}  // namespace ostrel::matrix
