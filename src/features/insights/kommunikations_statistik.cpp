/*
 * Turns stored Matrix events into communication statistics and into short room excerpts. For the
 * statistics, events are read room by room, reduced to time, room and sender side, and then
 * counted in one pass that needs neither client nor store and can therefore run on another thread.
 * The excerpts take a separate path with a smaller limit and keep the text, which the counting
 * never looks at.
 */
#include "features/insights/kommunikations_statistik.h"

#include <QHash>

#include "base/local_times.h"
#include "core/matrix/message_content.h"
#include "matrix/client.h"
#include "matrix/event.h"
#include "matrix/rooms/member.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/history.h"

namespace ostrel {
namespace {

constexpr int kEreignisseJeRaum = 500;
constexpr int kTranskriptEreignisse = 25;
// A fixed 168 hours, so the trend's windows follow neither calendar days nor clock changes.
constexpr qint64 kWocheMs = qint64{7} * 24 * 3600 * 1000;

// Goes by the type alone, so encrypted events count without having to be readable.
bool zaehlt(const QString& typ) {
    return typ == u"m.room.message" || typ == u"m.room.encrypted" || typ == u"m.sticker";
}

}  // namespace

// Each part begins at its limit: 5 is still `nacht`, 6 is `morgen`, 12 `nachmittag` and 18
// `abend`.
Tageszeit tageszeitVon(int stunde) {
    if (stunde < 6) return Tageszeit::nacht;
    if (stunde < 12) return Tageszeit::morgen;
    if (stunde < 18) return Tageszeit::nachmittag;
    return Tageszeit::abend;
}

std::optional<double> AktivitaetsTrend::veraenderungProzent() const {
    if (vorherigeSiebenTage == 0) return std::nullopt;
    // The cast keeps the division from being done in integers: 5 after 2 gives 3 / 2 * 100 = 150,
    // where whole numbers would give 100. A fall to 0 gives -100.
    return double(letzteSiebenTage - vorherigeSiebenTage) / vorherigeSiebenTage * 100;
}

// With an empty `eigeneNutzerId` no event counts as one's own.
std::optional<KommunikationsEreignis> alsKommunikationsEreignis(const matrix::Event& event,
                                                                const matrix::UserId& eigeneNutzerId) {
    if (event.isState() || !zaehlt(event.type) || event.isRedacted()) return std::nullopt;
    // Kept in UTC: the statistics turn it into local time far faster than the system would here.
    return KommunikationsEreignis{QDateTime::fromMSecsSinceEpoch(event.originServerTs, Qt::UTC),
                                  event.roomId.toString(),
                                  !eigeneNutzerId.isEmpty() && event.sender == eigeneNutzerId};
}

Task<std::vector<KommunikationsEreignis>> ladeKommunikationsEreignisse(matrix::Client& client) {
    const matrix::UserId eigene = client.userId();
    // Ids are collected before the first wait, since the client's rooms may change while the
    // events are being read.
    QList<matrix::RoomId> raeume;
    for (const matrix::Room* room : client.rooms().all()) {
        if (room->membership() != matrix::Membership::leave) raeume.append(room->id());
    }
    std::vector<KommunikationsEreignis> ereignisse;
    for (const matrix::RoomId& raum : raeume) {
        const QList<matrix::EventPtr> events =
            co_await client.history().storedEvents(raum, 0, kEreignisseJeRaum);
        for (const matrix::EventPtr& event : events) {
            if (auto ereignis = alsKommunikationsEreignis(*event, eigene))
                ereignisse.push_back(std::move(*ereignis));
        }
    }
    co_return ereignisse;
}

Task<QList<RaumTranskriptZeile>> ladeRaumTranskript(matrix::Room& room) {
    matrix::Client& client = room.client();
    // Has to come before the loop, which looks up the senders' names among the room's members.
    co_await room.load();
    const QList<matrix::EventPtr> events =
        co_await client.history().storedEvents(room.id(), 0, kTranskriptEreignisse);
    QList<RaumTranskriptZeile> zeilen;
    // The events come newest first; reversed, the excerpt reads in the order of the conversation.
    for (const matrix::EventPtr& event : events | std::views::reverse) {
        // Stricter than the counting, since only messages with text are of use here. The limit of
        // 25 applies before this filter, so 10 reactions among the events leave at most 15 lines.
        if (event->type != u"m.room.message" || event->isState() || event->isRedacted()) continue;
        const QString text = messageTextOf(*event).trimmed();
        if (text.isEmpty()) continue;
        zeilen.append({room.members().get(event->sender).name(), text, event->sender == client.userId()});
    }
    co_return zeilen;
}

KommunikationsStatistik berechneKommunikationsStatistik(const std::vector<KommunikationsEreignis>& ereignisse,
                                                        const QDateTime& jetzt) {
    KommunikationsStatistik statistik;
    const qint64 ende = jetzt.toMSecsSinceEpoch();
    // Maps a room id to its index in `aktivsteRaeume`. The indexes hold only while that list is
    // appended to, so sorting has to wait until the loop is over.
    QHash<QString, qsizetype> raumStelle;
    LocalTimes ortszeit;
    for (const KommunikationsEreignis& ereignis : ereignisse) {
        const qint64 zeitpunkt = ereignis.zeitpunkt.toMSecsSinceEpoch();
        // The offset is added to the time stamp and the result read as UTC, so `date()` and
        // `time()` give local values. Sunday 23:30 UTC at an offset of two hours becomes Monday
        // 01:30 and counts under index 0 and `nacht`.
        const QDateTime lokal =
            QDateTime::fromMSecsSinceEpoch(zeitpunkt + ortszeit.offsetMsAt(zeitpunkt), Qt::UTC);
        // `dayOfWeek` runs from 1 for Monday to 7 for Sunday, hence the minus 1.
        ++statistik.nachWochentag[lokal.date().dayOfWeek() - 1];
        ++statistik.nachTageszeit[static_cast<std::size_t>(tageszeitVon(lokal.time().hour()))];
        auto stelle = raumStelle.constFind(ereignis.raumId);
        if (stelle == raumStelle.cend()) {
            stelle = raumStelle.insert(ereignis.raumId, statistik.aktivsteRaeume.size());
            statistik.aktivsteRaeume.append({ereignis.raumId, 0});
        }
        ++statistik.aktivsteRaeume[*stelle].nachrichten;
        if (ereignis.istEigene) ++statistik.eigene;
        const qint64 alter = ende - zeitpunkt;
        // An age of exactly seven days still belongs to the newer window. Messages stamped at or
        // after `jetzt` fall into neither window but do count in the totals.
        if (alter > 0 && alter <= kWocheMs) {
            ++statistik.trend.letzteSiebenTage;
        } else if (alter > kWocheMs && alter <= 2 * kWocheMs) {
            ++statistik.trend.vorherigeSiebenTage;
        }
    }
    statistik.gesamt = static_cast<int>(ereignisse.size());
    statistik.vonAnderen = statistik.gesamt - statistik.eigene;
    // Stable, so rooms with equal counts stay in the order in which they first appeared. It must
    // precede the cut, or busy rooms that appeared late would be lost.
    std::ranges::stable_sort(statistik.aktivsteRaeume, std::greater<>(), &RaumStatistik::nachrichten);
    if (statistik.aktivsteRaeume.size() > KommunikationsStatistik::kAktivsteRaeume)
        statistik.aktivsteRaeume.resize(KommunikationsStatistik::kAktivsteRaeume);
    return statistik;
}

}  // namespace ostrel
