/*
 * Learns how the user writes from the user's own messages: an overall profile, profiles per room,
 * and a corpus of messages with the replies they got. The results live in memory and as documents
 * in the account's store. load starts afresh for a client, rebuild replaces the results, and a
 * newly muted room or clear removes them. These overlap as coroutines, so work carries the
 * _generation it began with and drops its result once that number, or for a rebuild also the mutes
 * or its stop, has changed. Code that resumes after a wait must check this before it touches the
 * shared members.
 */
#include "core/ai/style_learning.h"

#include <algorithm>

#include <QDir>

#include "base/async.h"
#include "base/files.h"
#include "core/ai/ai_settings.h"
#include "core/l10n/catalogue.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/message_content.h"
#include "core/view/qml_scope.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/documents.h"
#include "matrix/store/store.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/timeline.h"
#include "platform/preference_store.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

// Where earlier versions kept the profiles, unencrypted, in the preferences.
constexpr QLatin1String kProfileKey("ostrel.ai.styleProfile");
// keys() appends "@" and the account's name to both keys; the bare forms are only removed, in
// load.
constexpr QLatin1String kRoomProfilesKey("ostrel.ai.styleProfile.rooms");
// Their documents in the account's encrypted database.
constexpr QLatin1String kProfileDocument("ai.styleProfile");
constexpr QLatin1String kRoomProfilesDocument("ai.styleProfile.rooms");
constexpr QLatin1String kCorpusDocument("ai.replyCorpus");
// With the next limit this allows at most 12 * 200 = 2400 texts for the profiles.
constexpr qsizetype kProfileRooms = 12;
constexpr qsizetype kTextsPerRoom = 200;
// With the next limit this allows at most 20 * 60 = 1200 pairs, before the corpus applies its own
// maximum.
constexpr qsizetype kCorpusRooms = 20;
constexpr qsizetype kPairsPerTimeline = 60;
constexpr qsizetype kLookBehind = 4;
// The number of newest events per room that are searched for pairs.
constexpr int kCorpusDepth = 160;
// The end of the stored history is recognised by a page shorter than this.
constexpr int kStoredPage = 250;

/// Joined rooms in which AI is not muted, the most recently active first.
QList<matrix::Room*> activeRooms(matrix::Client& client, const AiRoomMutesController& mutes,
                                 qsizetype count) {
    QList<matrix::Room*> rooms;
    for (matrix::Room* room : client.rooms().all()) {
        if (room->membership() == matrix::Membership::join && !mutes.isMuted(room->id().toString()))
            rooms.append(room);
    }
    // A room without a last event counts as 0 and so sorts behind the active ones.
    const auto activity = [](const matrix::Room* room) {
        const auto last = room->lastEvent();
        return last ? last->originServerTs : 0;
    };
    // The stable sort keeps the client's order between rooms with the same time.
    std::ranges::stable_sort(rooms,
                             [&](auto* left, auto* right) { return activity(left) > activity(right); });
    return rooms.mid(0, count);
}

bool isMessage(const matrix::Event& event, std::initializer_list<QStringView> types) {
    // A redacted event counts as no message, so deleted text is not learned from.
    if (event.type != u"m.room.message" || event.isRedacted()) return false;
    const QString type = event.content["msgtype"].toString();
    return std::ranges::any_of(types, [&](QStringView allowed) { return type == allowed; });
}

std::optional<QString> nonEmpty(QString text) {
    return text.isEmpty() ? std::nullopt : std::optional(std::move(text));
}

// Loads older events until kCorpusDepth is reached, in two steps at most. With 30 loaded, 130 are
// missing and 100 are requested; if they come, the second pass asks for the last 30. If only 5 are
// missing it still asks for 20. A failure or timeout is swallowed, since the caller can use what
// is there.
Task<> deepen(matrix::Timeline& timeline, Clock& clock) {
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype loaded = timeline.events().size();
        const qsizetype missing = kCorpusDepth - loaded;
        if (missing <= 0 || !timeline.canLoadMore()) co_return;
        try {
            co_await withTimeout(
                clock, StyleLearning::kCorpusTimelineTimeout,
                timeline.loadMore(static_cast<int>(std::clamp<qsizetype>(missing, 20, 100))));
        } catch (const Error&) {
            co_return;
        }
        // No growth means another pass would bring nothing either.
        if (timeline.events().size() <= loaded) co_return;
    }
}

}  // namespace

// The names that belong to one account, taken together so that a coroutine can keep them across
// its waits while the active client changes.
struct StyleLearning::Keys {
    QString profile;
    QString rooms;
    QString account;
};

const Provider<StyleLearning> styleLearningProvider([](ProviderScope& scope) {
    return std::make_shared<StyleLearning>(
        scope.get(accountsProvider), scope.get(clientProvider), scope.get(aiRoomMutesProvider),
        scope.get(sharedPreferencesProvider), scope.get(standardFoldersProvider), scope.get(clockProvider));
});

// Only text and emotes count as the user's own writing; a notice does not.
std::optional<QString> ownTextBodyOf(const matrix::Event& event, const matrix::UserId& user) {
    if (event.sender != user || !isMessage(event, {u"m.text", u"m.emote"})) return std::nullopt;
    return nonEmpty(messageTextOf(event).trimmed());
}

// The blank check comes before the quoted part is stripped, so the result can still be empty.
// pairsFromEvents therefore tests it again.
std::optional<QString> plainBodyOf(const matrix::Event& event) {
    if (!isMessage(event, {u"m.text", u"m.notice"})) return std::nullopt;
    const QString text = messageTextOf(event).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return stripQuotedFallback(text);
}

// Expects the events newest first: the entry after a reply in the list is the one before it in
// time. Pairs come out in the same order, so the limit keeps the newest.
std::vector<ReplyPair> pairsFromEvents(const QList<matrix::EventPtr>& events, const matrix::RoomId& room,
                                       const matrix::UserId& user) {
    std::vector<ReplyPair> pairs;
    // Finds the target of a reply among these same events. A target outside them is not fetched,
    // and the search behind the reply takes over.
    QHash<matrix::EventId, matrix::EventPtr> byId;
    for (const auto& event : events) byId.insert(event->id, event);
    for (qsizetype i = 0; i < events.size() && std::ssize(pairs) < kPairsPerTimeline; ++i) {
        const auto reply = ownTextBodyOf(*events[i], user);
        if (!reply) continue;
        std::optional<QString> prompt;
        // An explicit reply names its prompt, so it goes before the neighbouring message. A reply
        // to one's own message does not count.
        if (const matrix::EventId target = events[i]->inReplyTo(); !target.isEmpty()) {
            if (const auto quoted = byId.value(target); quoted && quoted->sender != user)
                prompt = plainBodyOf(*quoted);
        }
        if (!prompt) {
            // For a reply at index 10 this looks at 11 to 14. Events other than messages are
            // passed over but use up the range.
            for (qsizetype j = i + 1; j < events.size() && j <= i + kLookBehind; ++j) {
                if (events[j]->type != u"m.room.message") continue;
                if (events[j]->sender != user) prompt = plainBodyOf(*events[j]);
                // The nearest message decides, whoever wrote it. If "Coming?" is followed by the
                // user's "Yes" and "At eight", only "Yes" gets a pair, as "At eight" has an own
                // message before it.
                break;
            }
        }
        // A reply without a usable prompt teaches nothing about answering and is left out.
        if (!prompt || prompt->trimmed().isEmpty()) continue;
        pairs.push_back({.p = trimForCorpus(*prompt),
                         .r = trimForCorpus(stripQuotedFallback(*reply)),
                         .at = events[i]->time(),
                         .room = room.toString()});
    }
    return pairs;
}

StyleLearning::StyleLearning(AccountsController& accounts, ActiveClient& active, AiRoomMutesController& mutes,
                             PreferenceStore& prefs, const StandardFolders& folders, Clock& clock)
    : _active(active), _mutes(mutes), _prefs(prefs), _folders(folders), _clock(clock), _muted(mutes.rooms()) {
    // A new client brings another account's store, so what is in memory has to be replaced.
    _active.follow(this, [this](matrix::Client&, QObject*) { load(); });
    connect(&_mutes, &AiRoomMutesController::changed, this, &StyleLearning::mutesChanged);
    // What it learned lies in the account's database, which goes with it; an earlier version's corpus file
    // may be left.
    connect(&accounts, &AccountsController::slotForgotten, this, [this](const QString& account) {
        ++_generation;  // so that a rebuild for it stores nothing
        deleteCorpusFile(corpusPathOf(account)).detach();
    });
}

StyleLearning* StyleLearning::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, styleLearningProvider);
}

StyleLearning::Keys StyleLearning::keys() const {
    const QString account = _active.client().name();
    return {kProfileKey + u'@' + account, kRoomProfilesKey + u'@' + account, account};
}

// Runs through the folders' file queue. A failure is only logged, so callers go on as if the file
// were gone.
Task<> StyleLearning::deleteCorpusFile(QString path) {
    co_await _files.run([path] {
        if (QFile::exists(path) && !QFile::remove(path))
            qWarning().noquote() << "Ostrel: could not delete the reply corpus (" + path + ")";
    });
}

QString StyleLearning::corpusPath() const {
    return corpusPathOf(keys().account);
}

QString StyleLearning::corpusPathOf(const QString& account) const {
    return QDir(_folders.applicationSupport).filePath(u"ostrel_reply_corpus.%1.json"_qs.arg(account));
}

void StyleLearning::load() {
    // Raised before anything is reset, so that work begun for the previous client finds itself
    // outdated.
    ++_generation;
    _prefs.remove(kProfileKey);
    _prefs.remove(kRoomProfilesKey);
    _profile = {};
    _roomProfiles.clear();
    _corpus = {};
    // Announced while everything is empty, so that listeners do not show the previous account's
    // profile during the read.
    emit changed();
    // Kept so that rebuild can wait for it and mutesChanged can tell that a load is under way.
    _loading = loadStored(_active.client(), _generation);
}

// A document in the store wins over the old copy. The old copy is written only when there is no
// document and the account is still the same, and is then returned as if it had been stored.
Task<std::optional<QByteArray>> StyleLearning::takeOver(matrix::Client& client, quint64 generation,
                                                        QString document, std::optional<QByteArray> old) {
    auto stored = co_await matrix::readDocument(client.store(), document);
    if (stored || !old || !isStillFor(client, generation)) co_return stored;
    // Whatever comes later in the store's order (a rebuild, a clear) comes after this.
    co_await matrix::writeDocument(client.store(), document, *old);
    co_return old;
}

Task<> StyleLearning::loadStored(matrix::Client& client, quint64 generation) {
    // Taken before the first wait, while the active client is still the one being loaded.
    const Keys names = keys();
    // Compared at the end to learn whether a room was muted during the load.
    const quint64 mutings = _mutings;
    const auto preference = [&](const QString& key) -> std::optional<QByteArray> {
        const auto text = _prefs.getString(key);
        return text && !text->isEmpty() ? std::optional(text->toUtf8()) : std::nullopt;
    };
    const QString corpusFile = corpusPath();
    // An unreadable old file counts as none and does not keep the documents from loading.
    const auto oldCorpus = co_await _files.run([corpusFile]() -> std::optional<QByteArray> {
        try {
            if (QFile::exists(corpusFile)) return readFile(corpusFile);
        } catch (const Error&) {
        }
        return std::nullopt;
    });
    std::optional<QByteArray> profile, rooms, corpus;
    // If the store fails, the function returns before the old copies are removed, so they can be
    // taken over by a later load.
    try {
        profile = co_await takeOver(client, generation, kProfileDocument, preference(names.profile));
        rooms = co_await takeOver(client, generation, kRoomProfilesDocument, preference(names.rooms));
        corpus = co_await takeOver(client, generation, kCorpusDocument, oldCorpus);
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: what the AI learned is unreadable, starting empty (" +
                                    error.message() + ")";
        co_return;
    }
    // The reads above may have outlasted the account. From here on shared members are written, so
    // this check must come first.
    if (!isStillFor(client, generation)) co_return;
    // They went into the database, before the unencrypted copies go.
    _prefs.remove(names.profile);
    _prefs.remove(names.rooms);
    if (oldCorpus) co_await deleteCorpusFile(corpusFile);
    // Deleting the file was another wait, so the check is repeated.
    if (!isStillFor(client, generation)) co_return;
    // The three documents are parsed separately, so that a damaged one does not cost the other
    // two.
    try {
        if (profile) _profile = StyleProfile::fromJson(Json::parse(*profile));
    } catch (const Error&) {
        _profile = {};
    }
    try {
        if (rooms) {
            for (const auto& [room, value] : Json::parse(*rooms).view().members())
                _roomProfiles.emplace(room, StyleProfile::fromJson(value));
        }
    } catch (const Error&) {
        // The loop may have filled in some rooms before the error, and a partial set is not kept.
        _roomProfiles.clear();
    }
    try {
        if (corpus) _corpus = ReplyCorpus::fromJson(Json::parse(*corpus));
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: reply corpus unreadable, starting empty (" + error.message() + ")";
    }
    // A room may have been muted on another device since.
    const bool forgot = forgetMuted(_mutings != mutings);
    // Comes after the muted rooms were dropped, so listeners do not see them in between.
    emit changed();
    if (forgot) co_await storeForgotten(client, generation);
}

void StyleLearning::mutesChanged() {
    const QStringList muted = _mutes.rooms();
    // Only a newly muted room calls for forgetting. Unmuting restores nothing; it just updates
    // _muted, so that a later muting counts as new again.
    const bool added =
        std::ranges::any_of(muted, [&](const QString& room) { return !_muted.contains(room); });
    _muted = muted;
    if (!added) return;
    // Makes isCurrent fail for a rebuild under way, whose result may contain the muted room.
    ++_mutings;
    // What is still being read is dropped as it is found, by the end of the load.
    if (_loading && !_loading->isFinished()) return;
    // Nothing was held in memory, so there is nothing to announce or store.
    if (!forgetMuted(true)) return;
    emit changed();
    storeForgotten(_active.client(), _generation).detach();
}

// Drops the pairs and profiles of muted rooms and tells whether anything changed. A pair without a
// room is kept, as it cannot be matched to one. With always the overall profile goes even if no
// other trace of the room was found; without it, only if there was one.
bool StyleLearning::forgetMuted(bool always) {
    std::vector<ReplyPair> pairs;
    std::ranges::copy_if(_corpus.pairs(), std::back_inserter(pairs),
                         [&](const ReplyPair& pair) { return !pair.room || !_mutes.isMuted(*pair.room); });
    bool traced = pairs.size() < _corpus.pairs().size();
    // Keeps the old update time: removing pairs does not make the corpus any fresher.
    if (traced) _corpus = ReplyCorpus(std::move(pairs), _corpus.updatedAt());
    // The operator does not short-circuit, so the room profiles are erased even when pairs were
    // already found.
    traced |= std::erase_if(_roomProfiles, [&](const auto& room) { return _mutes.isMuted(room.first); }) > 0;
    // It mixes all rooms, so it cannot lose one of them: it goes, and is rebuilt when next needed.
    const bool dropsProfile = (always || traced) && _profile.sampleCount > 0;
    if (dropsProfile) _profile = {};
    return traced || dropsProfile;
}

// Serialises before the first wait, so the written state is the one forgetMuted left behind.
Task<> StyleLearning::storeForgotten(matrix::Client& client, quint64 generation) {
    Json rooms = Json::object();
    for (const auto& [room, profile] : _roomProfiles) rooms.set(room, profile.toJson());
    std::optional<QByteArray> roomProfiles, corpus;
    if (!_roomProfiles.empty()) roomProfiles = rooms.serialize();
    if (!_corpus.pairs().empty()) corpus = _corpus.toJson().serialize();
    if (!isStillFor(client, generation)) co_return;
    try {
        // One transaction for the three documents, so that a failure cannot leave some of them
        // with the muted room and others without it.
        co_await client.store().transact([roomProfiles, corpus](matrix::Database& database) {
            const auto put = [&](const QString& name, const std::optional<QByteArray>& content) {
                content ? matrix::writeDocument(database, name, *content)
                        : matrix::removeDocument(database, name);
            };
            // After forgetMuted has reported a change the overall profile is always empty, so its
            // document is removed and not rewritten.
            put(kProfileDocument, std::nullopt);
            put(kRoomProfilesDocument, roomProfiles);
            put(kCorpusDocument, corpus);
        });
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not forget what a muted chat taught (" + error.message() + ")";
    }
}

// A room's own profile is used only with enough samples behind it; a room with few or none gets
// the overall one. The reference points into a member that a reload or rebuild replaces, so it
// must not be held across a wait.
const StyleProfile& StyleLearning::profileFor(const QString& roomId) const {
    const auto room = _roomProfiles.find(roomId);
    return room != _roomProfiles.end() && room->second.sampleCount >= StyleProfile::kEnoughSamples
               ? room->second
               : _profile;
}

QString StyleLearning::profileSummary() const {
    return _profile.summary(!Strings::current().isGerman());
}

Task<> StyleLearning::refresh(std::stop_token stop) {
    // A second caller waits for the rebuild already running, and its own stop token is not used.
    if (_running) {
        co_await Task<>(*_running);
        co_return;
    }
    _stop = std::move(stop);
    _running = rebuild(_generation);
    emit changed();
    co_await Task<>(*_running);
}

Detached StyleLearning::refreshIfStale() {
    const QDateTime now = _clock.now();
    // One stale part is enough, since a rebuild goes through the profile and the corpus together.
    if (_running || (!_profile.isStale(now) && !_corpus.isStale(now))) co_return;
    co_await refresh();
}

Task<> StyleLearning::rebuild(quint64 generation) {
    // Clears _running on each way out, exceptions included, so that a later refresh can start
    // anew.
    const Finally done(this, [this] {
        _running.reset();
        emit changed();
    });
    _lastRebuild = {};
    // What it rebuilds is newer than what is stored.
    if (_loading) co_await Task<>(*_loading);
    // Noted only after the load has ended, because the load itself deals with rooms muted while it
    // ran.
    _mutingsAtStart = _mutings;
    matrix::Client& client = _active.client();
    if (client.userId().isEmpty()) {
        _lastRebuild = {StyleRebuild::Outcome::nothingFound};
        co_return;
    }
    // Carries the events read for the profiles over to the corpus, which saves reading the same
    // rooms twice.
    StoredEvents read;
    const BodiesByRoom bodies = co_await readOwnTexts(client, generation, read);
    if (bodies.empty()) {
        // An empty result can also mean that the reading was cut short, so the two cases are told
        // apart.
        _lastRebuild = {isCurrent(client, generation) ? StyleRebuild::Outcome::nothingFound
                                                      : StyleRebuild::Outcome::overtaken};
        // The corpus covers more rooms and may ask the server, so it can find pairs where the
        // profiles found no text.
        co_await rebuildCorpus(client, generation, std::move(read));
        co_return;
    }
    // The profile is pure work over copies, for a thread of the pool, while the corpus reads on.
    const QDateTime now = _clock.now();
    auto building = runInBackground([bodies, now] {
        return BuiltProfiles(buildStyleProfile(flattenOwnMessageBodies(bodies), now),
                             buildRoomStyleProfiles(bodies, now));
    });
    // The corpus uses the time in which the profiles are built. The finished profiles are awaited
    // in storeProfile.
    co_await rebuildCorpus(client, generation, std::move(read));
    co_await storeProfile(client, generation, std::move(building));
}

// The number catches a clear or reload, the address a switch of the client. Loading and storing
// need no more than this.
bool StyleLearning::isStillFor(const matrix::Client& client, quint64 generation) const {
    return generation == _generation && &_active.client() == &client;
}

// The stricter test for a rebuild: a requested stop or a room muted since the start ends it too.
bool StyleLearning::isCurrent(const matrix::Client& client, quint64 generation) const {
    return generation == _generation && &_active.client() == &client && !_stop.stop_requested() &&
           _mutings == _mutingsAtStart;
}

// Collects the user's texts per room and leaves the events it came across in read. When overtaken
// it returns what it has so far, and the later checks discard that.
Task<BodiesByRoom> StyleLearning::readOwnTexts(matrix::Client& client, quint64 generation,
                                               StoredEvents& read) {
    BodiesByRoom bodies;
    for (matrix::Room* room : activeRooms(client, _mutes, kProfileRooms)) {
        if (!isCurrent(client, generation)) break;
        // Only what this device has stored; the profile pages in no history.
        QStringList texts;
        const matrix::RoomId id = room->id();
        // Pages through the store: with 620 events the pages hold 250, 250 and 120, and the last
        // one ends the loop unless enough texts were found earlier.
        for (int offset = 0; texts.size() < kTextsPerRoom;) {
            QList<matrix::EventPtr> events;
            try {
                events = co_await client.history().storedEvents(id, offset, kStoredPage);
            } catch (const Error&) {
                // The texts of the pages read before the error are kept, and the next room
                // follows.
                break;
            }
            // The whole page is kept, even if the text limit is reached within it, since the
            // corpus also needs the messages of others.
            read[id].append(events);
            for (const auto& event : events) {
                if (texts.size() >= kTextsPerRoom) break;
                if (const auto text = ownTextBodyOf(*event, client.userId())) texts.append(*text);
            }
            if (events.size() < kStoredPage) break;
            offset += kStoredPage;
        }
        // Rooms without own texts are left out, so an empty result means that none were found at
        // all.
        if (!texts.isEmpty()) bodies.emplace_back(id.toString(), texts);
    }
    co_return bodies;
}

Task<> StyleLearning::storeProfile(matrix::Client& client, quint64 generation, Task<BuiltProfiles> building) {
    auto built = co_await std::move(building);
    // The building ran on another thread meanwhile, so the result may belong to a state that no
    // longer holds.
    if (!isCurrent(client, generation)) {
        _lastRebuild = {StyleRebuild::Outcome::overtaken};
        co_return;
    }
    _profile = std::move(built.first);
    _roomProfiles = std::move(built.second);
    // The outcome depends on the profile alone; the corpus does not report one.
    _lastRebuild = {
        _profile.sampleCount > 0 ? StyleRebuild::Outcome::rebuilt : StyleRebuild::Outcome::nothingFound,
        _profile.sampleCount};
    emit changed();
    Json rooms = Json::object();
    for (const auto& [room, profile] : _roomProfiles) rooms.set(room, profile.toJson());
    // The new profiles are already in use at this point. A failed write is logged and costs only
    // the stored copy.
    try {
        co_await matrix::writeDocument(client.store(), kProfileDocument, _profile.toJson().serialize());
        co_await matrix::writeDocument(client.store(), kRoomProfilesDocument, rooms.serialize());
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not save the style profile (" + error.message() + ")";
    }
}

// Tries the cheapest source first: the events already read, then the store, then the server. A
// room that fails is skipped and the others still count.
Task<> StyleLearning::rebuildCorpus(matrix::Client& client, quint64 generation, StoredEvents read) {
    std::vector<ReplyPair> pairs;
    for (matrix::Room* room : activeRooms(client, _mutes, kCorpusRooms)) {
        if (!isCurrent(client, generation)) co_return;
        const matrix::RoomId id = room->id();
        try {
            // A room that readOwnTexts did not reach has an empty entry here and goes on to the
            // store.
            QList<matrix::EventPtr> events = read[id].mid(0, kCorpusDepth);
            if (events.size() < kCorpusDepth)
                events = co_await client.history().storedEvents(id, 0, kCorpusDepth);
            if (events.size() < kCorpusDepth) {
                // Too little is stored: the server may have more.
                const auto timeline = co_await room->openTimeline();
                co_await deepen(*timeline, _clock);
                // The timeline replaces the stored events only if it holds more of them.
                if (timeline->events().size() > events.size()) events = timeline->events();
            }
            std::ranges::move(pairsFromEvents(events, id, client.userId()), std::back_inserter(pairs));
        } catch (const Error&) {
        }
    }
    // Without new pairs the existing corpus stays as it is.
    if (pairs.empty() || !isCurrent(client, generation)) co_return;
    const QDateTime now = _clock.now();
    auto [corpus, json] = co_await runInBackground([pairs = std::move(pairs), now]() mutable {
        // Pairs arrive room by room, so they are sorted newest first across rooms before the cut.
        // The oldest ones fall away.
        std::ranges::stable_sort(
            pairs, [](const ReplyPair& left, const ReplyPair& right) { return left.at > right.at; });
        if (std::ssize(pairs) > ReplyCorpus::kMaxPairs) pairs.resize(ReplyCorpus::kMaxPairs);
        ReplyCorpus built(std::move(pairs), now);
        QByteArray text = built.toJson().serialize();
        return std::pair(std::move(built), std::move(text));
    });
    // Checked again, as the sorting and serialising took place in the background.
    if (!isCurrent(client, generation)) co_return;
    _corpus = std::move(corpus);
    emit changed();
    try {
        co_await matrix::writeDocument(client.store(), kCorpusDocument, json);
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not save the reply corpus (" + error.message() + ")";
    }
}

Task<> StyleLearning::clear() {
    // A rebuild that is running now finds itself overtaken, and keeps its result to itself.
    ++_generation;
    const Keys names = keys();
    _profile = {};
    _roomProfiles.clear();
    _corpus = {};
    emit changed();
    // The old preferences have to go as well, or the next load would take them over into the
    // emptied store.
    _prefs.remove(names.profile);
    _prefs.remove(names.rooms);
    matrix::Store& store = _active.client().store();
    try {
        // The documents go in one transaction, so that a failure does not leave only some of them
        // behind.
        co_await store.transact([](matrix::Database& database) {
            for (const QString document : {kProfileDocument, kRoomProfilesDocument, kCorpusDocument})
                matrix::removeDocument(database, document);
        });
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: could not delete what the AI learned (" + error.message() + ")";
    }
    // Runs even if the store failed. A file left from before would be taken over by the next load.
    co_await deleteCorpusFile(corpusPath());
}

}  // namespace ostrel
